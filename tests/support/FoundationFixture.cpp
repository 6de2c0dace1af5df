#include "tests/support/FoundationFixture.h"

#include <cstdlib>
#include <filesystem>

#include "kit/foundation/Dispatch.h"
#include "tests/support/SourceRoot.h"

namespace kit::testsupport {

FoundationTest::FoundationTest() { makeEnvironment(); }

std::string FoundationTest::sourceRoot() { return sourceTreeRoot(); }

FoundationTest::~FoundationTest() { endEnvironment(); }

void FoundationTest::makeEnvironment() {
    std::string templ = (std::filesystem::temp_directory_path() / "kit-home-XXXXXX").string();
    home_ = mkdtemp(templ.data()) ? templ : std::string();
    env_ = std::make_unique<Environment>(environmentOptions());
}

void FoundationTest::endEnvironment() {
    dispatch::drainBackground();
    env_.reset();
    std::error_code ec;
    if (!home_.empty()) std::filesystem::remove_all(home_, ec);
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
    ASSERT_FALSE(home_.empty()) << "no temporary sandbox home could be made";
}

void FoundationTest::TearDown() {
    dispatch::drainBackground();
    tornDown_ = true;
}

}  // namespace kit::testsupport
