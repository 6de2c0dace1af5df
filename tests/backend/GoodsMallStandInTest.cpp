// The stand-in's goods mall: what an exchange checks and changes, visitors,
// and what each user's figures show.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "tests/backend/BackendServerFixture.h"

namespace backend::testing {
namespace goods_mall_test {

// Places exchanges in the goods mall of a freshly started server and checks what they leave
// behind. Requests go through ask(), which signs them for the growth service under a chosen uid;
// buy() places an exchange, while coins() and rest() read the balance and the stock around it. The
// tests change server state as they go, so the order of their steps matters, and the figures hold
// only for the shipped fixtures.
constexpr int kGrowthService = 1;

class GoodsMallStandInTest : public BackendServerTest {
protected:
    void SetUp() override {
        BackendServerTest::SetUp();
        // The shipped mall.
        kit::HttpClient::cancelAll();
        server_->stop();
        // Keeps the base fixture's settings and changes only the data directory. SetUp runs again
        // for each test, so one test's spending never reaches the next and 10086 has 3000 coins
        // each time.
        server_ = std::make_unique<BackendServer>(settings_, BackendServer::defaultFixturesDir());
        ASSERT_TRUE(server_->start());
    }
    kit::Value ask(std::int64_t funid, kit::Value data, const std::string& uid = "10086") {
        data["phead"] = header();
        data["phead"]["uid"] = uid;
        auto answer = exchange(signedRequest(kGrowthService, funid, data));
        EXPECT_EQ(answer->status, 200);
        return reply(*answer);
    }
    kit::Value buy(std::int64_t goods, std::int64_t num, const std::string& uid = "10086", std::int64_t update = 0) {
        // With update 1 an accepted exchange also stores this address; a refused one does not.
        return ask(10, kit::Value{{"goods_id", goods},
                                  {"num", num},
                                  {"isSendInfoUpdate", update},
                                  {"sendInfo", kit::Value{{"send_id", 0},
                                                          {"uid", uid},
                                                          {"consignee", "林晓"},
                                                          {"phone", "13800001234"},
                                                          {"address", "北京市 北京市 东城区(示例路 1 号)"}}}},
                   uid);
    }
    std::int64_t coins(const std::string& uid) {
        return ask(2, kit::Value{{"op_type", 1}, {"oppos_uid", uid}}, uid)["rank_ref_infos"]["assets"].integerValue();
    }
    std::int64_t rest(std::int64_t goods) { return ask(9, kit::Value{{"goods_id", goods}})["goods"]["rest"].integerValue(); }
};

TEST_F(GoodsMallStandInTest, AnExchangeChecksPlacesAndCoinsBeforeTakingThem) {
    EXPECT_EQ(coins("10086"), 3000);
    struct Case {
        std::int64_t goods;
        std::int64_t num;
        int status;
    };
    // 620 costs 1000 and has 3 left, so asking for 4 falls short of both stock and coins, and the
    // answer -1 shows that stock is judged first. 0 means too few coins, 2 a count or goods number
    // that is not accepted. The accepted case comes last because it spends the whole balance.
    for (const Case& c : {Case{620, 4, -1}, Case{602, 1, 0}, Case{601, 0, 2}, Case{601, 100, 2}, Case{999, 1, 2},
                          Case{620, 3, 1}}) {
        SCOPED_TRACE(std::to_string(c.goods) + " x" + std::to_string(c.num));
        const kit::Value answer = buy(c.goods, c.num);
        // result.status stays 1 for a refused exchange too; the outcome is in the outer status.
        EXPECT_EQ(answer["result"]["status"].intValue(), 1);
        EXPECT_EQ(answer["status"].intValue(), c.status);
    }
    EXPECT_EQ(coins("10086"), 0);
    EXPECT_EQ(rest(620), 0);
    const kit::Value records = ask(11, kit::Value{{"pageid", 1}})["exRecords"];
    // The 3 units bought make one record, listed first; the other two come with the fixtures.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records.at(0)["name"].stringValue(), "车载暖风机");
    EXPECT_EQ(records.at(0)["num"].intValue(), 3);
    EXPECT_FALSE(records.at(0).has("phone"));
    EXPECT_EQ(ask(8, kit::Value{{"module_id", 0}, {"pageid", 1}})["buyInfo"]["exRecord"].intValue(), 3);
}

TEST_F(GoodsMallStandInTest, UsersKeepTheirOwnCoinsAndAddresses) {
    // A new user starts with the coins every user starts with, and no address.
    EXPECT_EQ(coins("10087"), 268);
    // 604 costs 500, as the drop from 3000 to 2500 below shows, so 268 coins are too few.
    EXPECT_EQ(buy(604, 1, "10087", 1)["status"].intValue(), 0);
    EXPECT_EQ(coins("10087"), 268);
    EXPECT_EQ(ask(12, kit::Value{{"pageid", 1}}, "10087")["sendInfos"].size(), 0u);
    // An accepted exchange saves the address it sends as new.
    EXPECT_EQ(buy(604, 1, "10086", 1)["status"].intValue(), 1);
    const kit::Value saved = ask(12, kit::Value{{"pageid", 1}})["sendInfos"];
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved.at(2)["consignee"].stringValue(), "林晓");
    EXPECT_NE(saved.at(2)["id"].integerValue(), saved.at(1)["id"].integerValue());
    EXPECT_EQ(coins("10086"), 2500);
    EXPECT_EQ(coins("10087"), 268);
}

TEST_F(GoodsMallStandInTest, VisitorsTakeNothingAndPagesPastTheGoodsAreEmpty) {
    const kit::Value visitor = buy(604, 1, "visit");
    EXPECT_EQ(visitor["status"].intValue(), 2);
    const kit::Value page = ask(8, kit::Value{{"module_id", 0}, {"pageid", 1}}, "visit");
    // Null rather than 0: a visitor has no balance or exchange count, yet still sees the goods.
    EXPECT_TRUE(page["buyInfo"]["assets"].isNull());
    EXPECT_TRUE(page["buyInfo"]["exRecord"].isNull());
    EXPECT_EQ(page["modules"].size(), 3u);
    // Pages past the goods, and absurd page numbers, are empty.
    for (std::int64_t p : {std::int64_t{3}, std::int64_t{-1}, std::numeric_limits<std::int64_t>::max()}) {
        // The largest 64-bit page number would overflow a row offset worked out by multiplying it
        // by the page size.
        EXPECT_EQ(ask(8, kit::Value{{"module_id", 2}, {"pageid", p}})["modules"].size(), 0u) << p;
    }
}

}  // namespace goods_mall_test
}  // namespace backend::testing
