/*
 * Builds the environment in the constructor and ends it in the destructor; SetUp() replaces it
 * only when a TearDown() has run before it on the same fixture.
 */
#include "tests/support/FoundationFixture.h"

#include <memory>

#include "kit/foundation/Dispatch.h"
#include "kit/foundation/TemporaryFolder.h"
#include "tests/support/SourceRoot.h"

namespace kit::testsupport {

FoundationTest::FoundationTest() { makeEnvironment(); }

std::string FoundationTest::sourceRoot() { return sourceTreeRoot(); }

FoundationTest::~FoundationTest() { endEnvironment(); }

void FoundationTest::makeEnvironment() {
    homeFolder_ = std::make_unique<TemporaryFolder>("kit-home-");
    // Set before the next line, since environmentOptions() reads home_.
    home_ = homeFolder_->path();
    env_ = std::make_unique<Environment>(environmentOptions());
}

void FoundationTest::endEnvironment() {
    // Jobs finish while the environment still exists, and it goes before the folder holding its
    // home.
    dispatch::drainBackground();
    env_.reset();
    homeFolder_.reset();
    home_.clear();
}

EnvironmentOptions FoundationTest::environmentOptions() const {
    EnvironmentOptions options;
    options.home = home_;
    options.manualClockStart = kStartTime;
    options.randomSeed = kRandomSeed;
    options.quietLogs = true;
    return options;
}

void FoundationTest::SetUp() {
    if (tornDown_) {
        endEnvironment();
        makeEnvironment();
        tornDown_ = false;
    }
    // Checked here because ASSERT macros cannot be used in a constructor.
    ASSERT_FALSE(home_.empty()) << "no temporary sandbox home could be made";
}

void FoundationTest::TearDown() {
    dispatch::drainBackground();
    // Only marked, as a derived fixture's members are destroyed after this but before
    // ~FoundationTest().
    tornDown_ = true;
}

}  // namespace kit::testsupport
