// Every figure the stand-in answers is one fact of its store: a user's coins
// and level read the same on the user tab's figures, the goods mall, the
// coin and level pages and a bullet's price; follow and fan counts are the
// lengths of the lists; a claim finds what a grant wrote; a code counts only
// for its own number; a visitor changes nothing.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "backend/server/handlers/Wallet.h"
#include "kit/foundation/RunLoop.h"
#include "tests/backend/BackendServerFixture.h"

namespace backend::testing {
namespace one_fact_figures_test {

constexpr int kQa = 0;
constexpr int kGrowth = 1;
constexpr int kAccount = 2;
constexpr int kNews = 3;

struct Seen {
    std::int64_t tabCoins, tabLevel, mallCoins, coinPage, levelPage;
    bool operator==(const Seen&) const = default;
};

class OneFactFiguresTest : public BackendServerTest {
protected:
    void SetUp() override {
        BackendServerTest::SetUp();
        restartOnShippedFixtures();
    }

    std::string page(const std::string& path) {
        kit::HttpRequest get;
        get.method = kit::HttpRequest::Method::Get;
        get.url = "http://" + server_->hostAndPort() + path;
        auto answer = exchange(get);
        return answer->body;
    }
    static std::int64_t number(const std::string& text, const std::string& pattern) {
        std::smatch m;
        if (!std::regex_search(text, m, std::regex(pattern))) return -1;
        return std::stoll(m[1].str());
    }
    // What each place that shows the user's coins and level shows.
    Seen seen(const std::string& uid) {
        const kit::Value tab = callAs(uid, kGrowth, 2, kit::Value{{"op_type", 1}, {"oppos_uid", uid}})["rank_ref_infos"];
        const kit::Value mall = callAs(uid, kGrowth, 8, kit::Value{{"module_id", 0}, {"pageid", 1}})["buyInfo"];
        return Seen{tab["assets"].integerValue(), tab["exper_rank"].integerValue(), mall["assets"].integerValue(),
                    number(page("/QA_platform/car_icon.html?userId=" + uid), R"((\d+) 枚)"),
                    number(page("/QA_platform/experience.html?userId=" + uid), R"(Lv\.(\d+) ·)")};
    }
    Figures stored(const std::string& uid) {
        Figures f;
        server_->withStore([&](Store& store) { f = Wallet::figures(store, uid); });
        return f;
    }
    static Seen all(std::int64_t coins, std::int64_t level) { return Seen{coins, level, coins, coins, level}; }

    kit::Value signIn(const std::string& uid) { return callAs(uid, kGrowth, 1, kit::Value{{"op_type", 10}}); }
    kit::Value claim(const std::string& uid, std::int64_t aid, std::int64_t type) {
        return callAs(uid, kGrowth, 8, kit::Value{{"op_type", 2}, {"aid", aid}, {"action_type", type}});
    }
    kit::Value titles(const std::string& uid) {
        return callAs(uid, kGrowth, 8, kit::Value{{"op_type", 3}})["titlesManage"];
    }
};

TEST_F(OneFactFiguresTest, CoinsAndLevelReadTheSameEverywhereAndFollowEverySpendAndGrant) {
    // The demo account's figures, as its seed gives them.
    EXPECT_EQ(seen("10086"), all(3000, 6));

    // A bullet spends two coins of that same balance.
    const kit::Value bullet = callAs("10086", kGrowth, 15, kit::Value{{"op_type", 11}});
    EXPECT_EQ(bullet["assets"].integerValue(), 2998);
    EXPECT_EQ(seen("10086"), all(2998, 6));

    // An exchange in the mall spends from it too.
    kit::Value goods;
    server_->withStore([&](Store& store) { goods = store.at("goods_mall")["goods"].at(0); });
    kit::Value sendInfo{{"consignee", "王"}, {"phone", "13912345678"}, {"address", "深圳"}};
    EXPECT_EQ(callAs("10086", kGrowth, 10, kit::Value{{"goods_id", goods["id"]}, {"num", 1}, {"sendInfo", sendInfo}})
                  ["status"].intValue(),
              1);
    const std::int64_t afterExchange = 2998 - goods["needAssets"].integerValue();
    EXPECT_EQ(seen("10086"), all(afterExchange, 6));

    // The sign-in's coins and experience go to the same figures.
    const kit::Value awards = signIn("10086")["awards"];
    EXPECT_EQ(seen("10086"), all(afterExchange + awards["assets"].integerValue(), 6));
    EXPECT_EQ(stored("10086").experience, 5260 + awards["experiences"].integerValue());

    // A new user starts from the mall's starting coins at level 1, everywhere.
    EXPECT_EQ(seen("10087"), all(268, 1));
}

TEST_F(OneFactFiguresTest, EveryWaitingAwardIsClaimedOnceAndPaysIntoTheBalance) {
    const std::int64_t before = stored("10086").coins;
    std::int64_t paid = 0;
    int claimed = 0;
    // Claim the first waiting prize of each achievement until none waits.
    for (int round = 0; round < 10; ++round) {
        bool any = false;
        const kit::Value shown = titles("10086");
        for (const kit::Value& title : shown.arr()) {
            const std::int64_t prize = title["prizeId"].integerValue();
            if (prize == 0) continue;
            any = true;
            const kit::Value answer = claim("10086", prize, title["actionType"].integerValue());
            ASSERT_EQ(answer["status"].intValue(), 1) << title["title"].stringValue();
            EXPECT_EQ(answer["message"], kit::Value("领取成功"));
            const std::string desc = answer["prizes"]["actionDesc"].stringValue();
            paid += number(desc, R"(托凡币\+(\d+))");
            ++claimed;
            // The same prize a second time is refused and pays nothing.
            const kit::Value again = claim("10086", prize, title["actionType"].integerValue());
            EXPECT_EQ(again["status"].intValue(), 0);
            EXPECT_EQ(again["message"], kit::Value("奖励已领取"));
        }
        if (!any) break;
    }
    EXPECT_EQ(claimed, 3);  // the seed's three waiting prizes
    EXPECT_EQ(stored("10086").coins, before + paid);

    // Awards that come with an achievement name a prize their claim finds.
    struct Grant {
        const char* name;
        std::function<kit::Value()> earn;
    };
    const std::vector<Grant> grants = {
        {"first article comment",
         [&] {
             return callAs("10086", kNews, 4,
                           kit::Value{{"comments", kit::Value{{"aid", 8000}, {"comment", "hi"}}}, {"ctype", 1}});
         }},
        {"third day of signing in",
         [&] {
             kit::Value answer;
             for (int day = 0; day < 3; ++day) {
                 answer = signIn("10086");
                 kit::RunLoop::main().advance(86400);
             }
             return answer;
         }},
    };
    for (const Grant& g : grants) {
        SCOPED_TRACE(g.name);
        const kit::Value awards = g.earn()["awards"];
        ASSERT_TRUE(awards.has("achievementTitle"));
        // The award's card has a line and a picture to show.
        EXPECT_FALSE(awards["achievementDesc"].stringValue().empty());
        EXPECT_NE(awards["achievementIcon"].stringValue().find("http://img.vantrel.test/"), std::string::npos);
        const std::int64_t id = awards["achievementId"].integerValue();
        const std::int64_t type = awards["actionType"].integerValue();
        ASSERT_NE(id, 0);
        const std::int64_t coins = stored("10086").coins;
        EXPECT_EQ(claim("10086", id, type)["status"].intValue(), 1);
        EXPECT_GT(stored("10086").coins, coins);
        EXPECT_EQ(claim("10086", id, type)["status"].intValue(), 0);
        // Nobody else can claim it.
        EXPECT_EQ(claim("10087", id, type)["status"].intValue(), 0);
    }
    // A prize nobody granted, and a visitor's claim, are refused.
    EXPECT_EQ(claim("10086", 424242, 2)["message"], kit::Value("没有可领取的奖励"));
    EXPECT_EQ(claim("visit", 2031, 10)["status"].intValue(), 0);
}

TEST_F(OneFactFiguresTest, FollowAndFanCountsAreTheListsLengths) {
    auto list = [&](const std::string& uid, int op) {
        std::vector<std::string> uids;
        const kit::Value reply = callAs(uid, kAccount, 20, kit::Value{{"op_type", op}, {"pageid", 1}});
        for (const kit::Value& row : reply[op == 3 ? "follows" : "fans"].arr()) uids.push_back(row["uid"].stringValue());
        return uids;
    };
    auto counts = [&](const std::string& uid) {
        const kit::Value extra = callAs(uid, kQa, 4, kit::Value{{"userid", uid}})["user_info"]["user_extra_info"];
        return std::make_pair(extra["followCount"].integerValue(), extra["fansCount"].integerValue());
    };
    auto agree = [&](const std::string& uid) {
        SCOPED_TRACE(uid);
        const auto c = counts(uid);
        EXPECT_EQ(c.first, std::int64_t(list(uid, 3).size()));
        EXPECT_EQ(c.second, std::int64_t(list(uid, 4).size()));
        return c;
    };
    const auto start = agree("10086");
    EXPECT_EQ(start.second, 7);
    // Following a fan back, then another user, then stopping.
    const std::string fan = list("10086", 4).front();
    EXPECT_EQ(callAs("10086", kAccount, 20, kit::Value{{"op_type", 1}, {"oppos_uid", fan}})["status"].intValue(), 1);
    EXPECT_EQ(agree("10086").first, start.first + 1);
    EXPECT_EQ(callAs("10086", kAccount, 20, kit::Value{{"op_type", 1}, {"oppos_uid", "20017"}})["status"].intValue(), 1);
    EXPECT_EQ(agree("10086").first, start.first + 2);
    EXPECT_EQ(agree("20017").second, 1);
    EXPECT_EQ(callAs("10086", kAccount, 20, kit::Value{{"op_type", 2}, {"oppos_uid", "20017"}})["status"].intValue(), 1);
    EXPECT_EQ(agree("10086").first, start.first + 1);
    EXPECT_EQ(agree("20017").second, 0);
    // Each row of the lists carries the same counts as the user's own record.
    const kit::Value rows = callAs("10086", kAccount, 20, kit::Value{{"op_type", 4}, {"pageid", 1}})["fans"];
    for (const kit::Value& row : rows.arr()) {
        const auto c = counts(row["uid"].stringValue());
        EXPECT_EQ(row["followCount"].integerValue(), c.first);
        EXPECT_EQ(row["fansCount"].integerValue(), c.second);
    }
}

TEST_F(OneFactFiguresTest, AVisitorChangesNothingThatNeedsASignedInUser) {
    auto everything = [&] {
        std::string dump;
        server_->withStore([&](Store& store) {
            for (const char* table : {"documents", "users", "follows", "wallets", "prizes", "sign_ins", "uploads"}) {
                for (const auto& row : store.db().rows(std::string("SELECT * FROM ") + table + " ORDER BY 1, 2")) {
                    for (const kit::Value& v : row) dump += v.stringValue() + "|";
                    dump += "\n";
                }
            }
        });
        return dump;
    };
    kit::Value sendInfo{{"consignee", "王"}, {"phone", "13912345678"}, {"address", "深圳"}};
    struct Case {
        const char* name;
        int service;
        std::int64_t funid;
        kit::Value data;
    };
    const Case cases[] = {
        {"profile", kAccount, 1, kit::Value{{"type", 2}, {"userinfo", kit::Value{{"age", 30}}}}},
        {"follow", kAccount, 20, kit::Value{{"op_type", 1}, {"oppos_uid", "20017"}}},
        {"settings", kAccount, 21,
         kit::Value{{"op_type", 1},
                    {"alerts", kit::Value{{"comment", 0}, {"like", 0}, {"follow", 0}, {"system", 0}, {"live", 0}}}}},
        {"post favourite", kQa, 30, kit::Value{{"op_type", 2}, {"type", 1}, {"id", 5001}}},
        {"series favourite", 5, 4, kit::Value{{"op_type", 1}, {"biz_id", 2001}}},
        {"article comment", kNews, 4, kit::Value{{"comments", kit::Value{{"aid", 8000}, {"comment", "hi"}}}, {"ctype", 1}}},
        {"sign-in", kGrowth, 1, kit::Value{{"op_type", 10}}},
        {"claim", kGrowth, 8, kit::Value{{"op_type", 2}, {"aid", 2031}, {"action_type", 10}}},
        {"bullet", kGrowth, 15, kit::Value{{"op_type", 11}}},
        {"exchange", kGrowth, 10, kit::Value{{"goods_id", 1}, {"num", 1}, {"sendInfo", sendInfo}}},
    };
    const std::string before = everything();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const kit::Value answer = callAs("visit", c.service, c.funid, c.data);
        const bool refused = answer["result"]["status"].intValue() != 1 || answer["status"].intValue() != 1;
        EXPECT_TRUE(refused) << kit::json::write(answer, false).value_or("");
    }
    EXPECT_EQ(everything(), before);
}

}  // namespace one_fact_figures_test
}  // namespace backend::testing
