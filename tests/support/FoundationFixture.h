#pragma once
// Fresh process-wide state for every test: its own sandbox home, a manual
// clock at a fixed local time, an empty run loop and notification centre,
// user defaults read from the new home, quiet captured logs, the default
// bundle and screen, and a fixed random sequence.

#include <gtest/gtest.h>

#include <string>

namespace kit::testsupport {

class FoundationTest : public ::testing::Test {
protected:
    // 2026-03-15 10:00:00 in the tests' zone (UTC+8).
    static constexpr double kStartTime = 1773540000;

    void SetUp() override;
    void TearDown() override;

    const std::string& home() const { return home_; }

private:
    std::string home_;
};

}  // namespace kit::testsupport
