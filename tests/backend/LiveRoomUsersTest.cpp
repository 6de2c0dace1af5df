// What the stand-in keeps per user for the live rooms: a coin balance that
// paid bullet comments spend, follows, and user information that tells the
// asker's relation to the user.

#include <gtest/gtest.h>

#include <string>

#include "backend/server/handlers/Wallet.h"
#include "tests/backend/BackendServerFixture.h"

namespace backend::testing {
namespace live_room_users_test {

class LiveRoomUsersTest : public BackendServerTest {
protected:
    void SetUp() override {
        BackendServerTest::SetUp();
        kit::HttpClient::cancelAll();
        server_->stop();
        server_ = std::make_unique<BackendServer>(settings_, BackendServer::defaultFixturesDir());
        ASSERT_TRUE(server_->start());
    }
    kit::Value call(const std::string& uid, int index, std::int64_t funid, kit::Value data) {
        kit::Value head = header();
        head["uid"] = uid;
        data["phead"] = head;
        auto answer = exchange(signedRequest(index, funid, data));
        EXPECT_EQ(answer->status, 200);
        return reply(*answer);
    }
    kit::Value pay(const std::string& uid) { return call(uid, 1, 15, kit::Value{{"op_type", 11}}); }
    kit::Value relate(const std::string& uid, int op, const std::string& other) {
        return call(uid, 2, 20, kit::Value{{"op_type", op}, {"oppos_uid", other}});
    }
    kit::Value info(const std::string& asker, const std::string& uid) {
        return call(asker, 0, 4, kit::Value{{"userid", uid}})["user_info"];
    }
};

TEST_F(LiveRoomUsersTest, ABulletSpendsTwoCoinsUntilTheBalanceIsShort) {
    // The user's one balance, brought down to six coins.
    server_->withStore([](Store& store) {
        backend::Wallet::addCoins(store, "10086", 6 - backend::Wallet::figures(store, "10086").coins);
    });
    std::vector<std::int64_t> statuses, left;
    for (int i = 0; i < 4; ++i) {
        const kit::Value r = pay("10086");
        statuses.push_back(r["status"].integerValue());
        left.push_back(r["assets"].integerValue());
    }
    EXPECT_EQ(statuses, (std::vector<std::int64_t>{1, 1, 1, 0}));
    EXPECT_EQ(left, (std::vector<std::int64_t>{4, 2, 0, 0}));
    std::int64_t kept = -1;
    server_->withStore([&](Store& store) { kept = backend::Wallet::figures(store, "10086").coins; });
    EXPECT_EQ(kept, 0);
    // Balances are per user; a visitor pays nothing.
    EXPECT_EQ(pay("10087")["status"].integerValue(), 1);
    EXPECT_EQ(pay("")["status"].integerValue(), 0);
}

TEST_F(LiveRoomUsersTest, FollowsShowAsTheRelationInTheUsersInformation) {
    kit::Value anchor = info("10086", "20017");
    EXPECT_EQ(anchor["nickname"], kit::Value("川西老王"));
    EXPECT_EQ(anchor["uid"], kit::Value("20017"));
    EXPECT_EQ(anchor["user_extra_info"]["relation"].integerValue(), 0);
    // Counts are the relation rows: nobody follows the anchor yet.
    EXPECT_EQ(anchor["user_extra_info"]["fansCount"].integerValue(), 0);

    EXPECT_EQ(relate("10086", 1, "20017")["status"].integerValue(), 1);
    EXPECT_EQ(info("10086", "20017")["user_extra_info"]["relation"].integerValue(), 1);
    EXPECT_EQ(info("10086", "20017")["user_extra_info"]["fansCount"].integerValue(), 1);
    EXPECT_EQ(relate("20017", 1, "10086")["status"].integerValue(), 1);
    EXPECT_EQ(info("10086", "20017")["user_extra_info"]["relation"].integerValue(), 2);
    // Another asker does not follow.
    EXPECT_EQ(info("10087", "20017")["user_extra_info"]["relation"].integerValue(), 0);
    EXPECT_EQ(relate("10086", 2, "20017")["status"].integerValue(), 1);
    EXPECT_EQ(info("10086", "20017")["user_extra_info"]["relation"].integerValue(), 0);

    // Account users keep their own fields; no self-follow, no visitor follow.
    EXPECT_EQ(info("10086", "10087")["nickname"], kit::Value("青衫自驾"));
    EXPECT_EQ(relate("10086", 1, "10086")["status"].integerValue(), 0);
    EXPECT_EQ(relate("", 1, "20017")["status"].integerValue(), 0);
    EXPECT_EQ(relate("visit", 1, "20017")["status"].integerValue(), 0);
    // Nobody follows a user the store lacks, and asking for one is answered as not found.
    EXPECT_EQ(relate("10086", 1, "77777")["status"].integerValue(), 0);
    const kit::Value missing = call("10086", 0, 4, kit::Value{{"userid", "77777"}});
    EXPECT_EQ(missing["status"].integerValue(), 0);
    EXPECT_EQ(missing["message"], kit::Value("用户不存在"));
}

}  // namespace live_room_users_test
}  // namespace backend::testing
