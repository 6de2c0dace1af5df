#pragma once
// Fresh process-wide state for every test: a kit::Environment of its own,
// with its own sandbox home, a manual clock at a fixed local time, quiet
// captured logs and a fixed random sequence.  Everything else (run loop,
// notification centre, user defaults, bundle, screen, the view layer and the
// services) starts new in it and ends with it.
//
// The environment is made when the fixture is constructed and destroyed when
// it is, so a fixture's own members (`RunLoop& loop = RunLoop::main()`, a
// driver, views) belong to it from their first moment to their last.  A test
// that runs TearDown() and SetUp() itself gets a new home and environment.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "kit/foundation/Environment.h"
#include "kit/foundation/TemporaryFolder.h"

namespace kit::testsupport {

class FoundationTest : public ::testing::Test {
public:
    // The source tree the tests were built from (the demo scripts, the
    // client's sources), whatever folder a test runs in.
    static std::string sourceRoot();

protected:
    // 2026-03-15 10:00:00 in the tests' zone (UTC+8).
    static constexpr double kStartTime = 1773540000;
    static constexpr std::uint64_t kRandomSeed = 20260315;

    FoundationTest();
    ~FoundationTest() override;
    void SetUp() override;
    // Waits for background work, which would otherwise reach into a
    // torn-down world.  Fixtures that start requests or servers end them
    // in their TearDown before calling this.
    void TearDown() override;

    const std::string& home() const { return home_; }
    // The options every test's environment is made with.
    EnvironmentOptions environmentOptions() const;

private:
    void makeEnvironment();
    void endEnvironment();

    std::unique_ptr<TemporaryFolder> homeFolder_;
    std::string home_;
    std::unique_ptr<Environment> env_;
    bool tornDown_ = false;
};

}  // namespace kit::testsupport
