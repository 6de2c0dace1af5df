#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

int main(int argc, char** argv) {
    // Local-time rules in tests are read in one fixed zone (UTC+8, no DST).
    setenv("TZ", "CST-8", 1);
    tzset();
    // A program run whole takes its tests in a random order (the seed is
    // printed), so one test leaning on another's leftovers shows up;
    // --gtest_shuffle=0 and --gtest_random_seed=N still apply.
    GTEST_FLAG_SET(shuffle, true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
