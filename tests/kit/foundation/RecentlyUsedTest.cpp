// What a weighed recency map lets go of when something new would put it over
// its budget: the entries used longest ago, a look-up counting as a use.

#include <gtest/gtest.h>

#include <string>

#include "kit/foundation/RecentlyUsed.h"

namespace {

using Kept = kit::RecentlyUsed<std::string, int>;

TEST(RecentlyUsedTest, LetsGoOfWhatWasUsedLongestAgoFirst) {
    Kept kept(10);
    kept.keep("a", 1, 4);
    kept.keep("b", 2, 4);
    ASSERT_NE(kept.find("a"), nullptr);  // "a" is now the one used last
    kept.keep("c", 3, 4);                // 12 > 10: "b" goes
    EXPECT_EQ(kept.find("b"), nullptr);
    ASSERT_NE(kept.find("a"), nullptr);
    EXPECT_EQ(*kept.find("c"), 3);
    EXPECT_EQ(kept.weight(), 8u);
    // Heavier than the rest together: all the rest goes.
    kept.keep("d", 4, 9);
    EXPECT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept.weight(), 9u);
}

TEST(RecentlyUsedTest, KeepingUnderAKeyAgainReplacesItsValueAndWeight) {
    Kept kept(3);
    kept.keep("a", 1);
    kept.keep("b", 2);
    kept.keep("a", 5);
    EXPECT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept.weight(), 2u);
    EXPECT_EQ(*kept.find("a"), 5);
    kept.keep("c", 3);
    kept.keep("d", 4);  // over three: "b", the one used longest ago, goes
    EXPECT_EQ(kept.find("b"), nullptr);
    EXPECT_NE(kept.find("a"), nullptr);
    kept.clear();
    EXPECT_TRUE(kept.empty());
    EXPECT_EQ(kept.weight(), 0u);
}

}  // namespace
