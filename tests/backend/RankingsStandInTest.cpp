// The stand-in's rankings: the community rankings with their leading users
// and one ranking's places with the caller's standing, and a topic's heat
// ranking headed by the caller's best place.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/backend/BackendServerFixture.h"

namespace backend::testing {
namespace rankings_stand_in_test {

// Asks the server for rankings as several callers and checks the replies against fixed places in
// the shipped fixtures. The community rankings come from one service, first as a list with leading
// users, then one at a time with a sentence on the caller's standing. A topic's heat ranking comes
// from the other service, and there the caller's own entry precedes the ranked ones. The expected
// names, counts and places therefore change with the fixtures.
constexpr int kMain = 0;
constexpr int kGrowth = 1;

class RankingsStandInTest : public BackendServerTest {
protected:
    // An override replaces the base's SetUp, so that is called first, and the restart follows it.
    void SetUp() override {
        BackendServerTest::SetUp();
        restartOnShippedFixtures();
    }
};

TEST_F(RankingsStandInTest, TheListCarriesEachRankingsLeadingUsers) {
    const kit::Value all = callAs("visit", kGrowth, 14, kit::Value{{"op_type", 1}});
    ASSERT_EQ(all["result"]["status"].integerValue(), 1);
    const auto& rankings = all["all_rankings"].arr();
    ASSERT_EQ(rankings.size(), 4U);
    struct Case {
        std::string name;
        bool hasTop;
        std::size_t top;
    };
    // A ranking without leading users can show it in two ways: 达人榜 lacks the member altogether,
    // while 新人榜 has it as an empty list. The size is 0 for both, so has() is checked as well.
    const std::vector<Case> cases{{"网红榜", true, 4}, {"达人榜", false, 0}, {"活跃榜", true, 6}, {"新人榜", true, 0}};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const kit::Value& r = rankings[i];
        EXPECT_EQ(r["name"].stringValue(), cases[i].name);
        EXPECT_EQ(r.has("top_users"), cases[i].hasTop) << cases[i].name;
        EXPECT_EQ(r["top_users"].arr().size(), cases[i].top) << cases[i].name;
        EXPECT_FALSE(r.has("users"));
        for (std::size_t k = 0; k < r["top_users"].arr().size(); ++k) {
            // Places count from 1, so the entry at index 0 has num 1.
            EXPECT_EQ(r["top_users"].arr()[k]["num"].integerValue(), std::int64_t(k + 1));
        }
    }
}

TEST_F(RankingsStandInTest, ARankingsPlacesAndTheCallersStanding) {
    struct Case {
        std::string uid;
        std::int64_t op;
        std::size_t count;
        const char* self;  // nullptr: no "self_num"
    };
    // Callers without a place differ: 10300 is told they are not ranked yet, while the visitor
    // gets an empty sentence that is still present. The ranking asked for with op_type 5 has no
    // places and its reply has no "self_num" at all, hence nullptr rather than "".
    for (const Case& c : std::vector<Case>{{"10086", 2, 30, "你目前排在第12名"},
                                           {"10300", 2, 30, "你还没有上榜，多发帖多互动吧"},
                                           {"visit", 2, 30, ""},
                                           {"10133", 3, 2, "你目前排在第1名"},
                                           {"10086", 5, 0, nullptr}}) {
        const kit::Value reply = callAs(c.uid, kGrowth, 14, kit::Value{{"op_type", c.op}});
        EXPECT_EQ(reply["result"]["status"].integerValue(), 1);
        ASSERT_EQ(reply["rankings"].arr().size(), c.count) << c.uid << " " << c.op;
        // An empty ranking has no last entry to read. Otherwise the last place equals the count,
        // so 30 entries end at num 30.
        if (c.count) {
            EXPECT_EQ(reply["rankings"].arr().back()["num"].integerValue(), std::int64_t(c.count));
        }
        EXPECT_EQ(reply.has("self_num"), c.self != nullptr) << c.uid << " " << c.op;
        if (c.self) {
            EXPECT_EQ(reply["self_num"].stringValue(), c.self);
        }
    }
    // An op_type that names no ranking is answered with status 0.
    EXPECT_EQ(callAs("10086", kGrowth, 14, kit::Value{{"op_type", 99}})["result"]["status"].integerValue(), 0);
}

TEST_F(RankingsStandInTest, TheHeatRankingStartsWithTheCallersBest) {
    const kit::Value mine = callAs("10086", kMain, 24, kit::Value{{"op_type", 19}, {"theme_id", 7}});
    ASSERT_EQ(mine["result"]["status"].integerValue(), 1);
    const auto& list = mine["postThemeUserRank"].arr();
    // Eight entries are the caller's own plus seven ranked ones; stopping here on another size
    // keeps the indexes below within the list.
    ASSERT_EQ(list.size(), 8U);
    // The caller's best place is 4 although the entry stands first, so index and rank agree only
    // from index 1 on.
    EXPECT_EQ(list[0]["rank"].integerValue(), 4);
    EXPECT_EQ(list[0]["pid"].integerValue(), 6011);
    EXPECT_EQ(list[1]["ptpid"].integerValue(), 0) << "the topic still runs: no prize is given yet";
    EXPECT_EQ(list[5]["anonymous"].integerValue(), 1);
    EXPECT_EQ(list[7]["nickname"].stringValue(), "");
    for (std::size_t i = 1; i < list.size(); ++i) EXPECT_EQ(list[i]["rank"].integerValue(), std::int64_t(i));

    const kit::Value visitor = callAs("visit", kMain, 24, kit::Value{{"op_type", 19}, {"theme_id", 7}});
    // The visitor's own entry is still there, but with rank 0 and no nickname, so the ranked
    // entries start at index 1 for them too.
    EXPECT_EQ(visitor["postThemeUserRank"].arr()[0]["rank"].integerValue(), 0);
    EXPECT_EQ(visitor["postThemeUserRank"].arr()[0]["nickname"].stringValue(), "");
    // A topic nobody is ranked in still has the caller's own entry.
    const kit::Value none = callAs("10087", kMain, 24, kit::Value{{"op_type", 19}, {"theme_id", 302}});
    ASSERT_EQ(none["postThemeUserRank"].arr().size(), 1U);
    EXPECT_EQ(none["postThemeUserRank"].arr()[0]["nickname"].stringValue(), "青衫自驾");
    // Unlike topic 302, which has no ranked entries but succeeds, topic 999 is refused with status
    // 0.
    EXPECT_EQ(callAs("10086", kMain, 24, kit::Value{{"op_type", 19}, {"theme_id", 999}})["result"]["status"].integerValue(),
              0);
}

}  // namespace rankings_stand_in_test
}  // namespace backend::testing
