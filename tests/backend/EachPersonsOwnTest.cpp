// Each person's lists and figures are their own: the demo account and
// 山路慢行 read the replies to their own article comments (each a floor the
// article page shows), their own replies to posts and the replies to them,
// their own system notices, and a new
// account, registered or made by an outside sign-in, starts with nothing it
// has not earned; what it then earns is its own.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kit/foundation/Digest.h"
#include "tests/backend/BackendServerFixture.h"

namespace backend::testing {
namespace each_persons_own_test {

constexpr int kQa = 0;
constexpr int kGrowth = 1;
constexpr int kAccount = 2;
constexpr int kNews = 3;
constexpr int kCarData = 5;

class EachPersonsOwnTest : public BackendServerTest {
protected:
    void SetUp() override {
        BackendServerTest::SetUp();
        restartOnShippedFixtures();
    }

    kit::Value articleReplies(const std::string& uid, std::int64_t page = 1) {
        return callAs(uid, kNews, 4, kit::Value{{"pageid", page}, {"ctype", 3}});
    }
    kit::Value notices(const std::string& uid, std::int64_t op) {
        return callAs(uid, kQa, 24, kit::Value{{"op_type", op}, {"pageid", 1}, {"pid", 0}, {"flag", 0}});
    }
    // The floors of an article as its page lists them.
    kit::Value floorsOf(std::int64_t aid) {
        return callAs("10086", kNews, 2, kit::Value{{"op_type", 2}, {"aid", aid}, {"page_id", 1}})["comments"];
    }
    static const kit::Value* floorNumbered(const kit::Value& floors, std::int64_t n) {
        for (const kit::Value& f : floors.arr()) {
            if (f["floorNum"].integerValue() == n) return &f;
        }
        return nullptr;
    }
    kit::Value replyTo(const std::string& uid, std::int64_t aid, std::int64_t floor, const std::string& text) {
        return callAs(uid, kNews, 4,
                      kit::Value{{"ctype", 2},
                                 {"comments", kit::Value{{"aid", aid}, {"refFloorNum", floor}, {"comment", text}}}});
    }

    // A registration as the client makes it: a code texted to the number, then the form with an avatar.
    std::string registerPhone(const std::string& phone) {
        callAs("visit", kAccount, 5, kit::Value{{"phone", phone}, {"content", "2468"}});
        kit::Value userinfo{{"phone", phone},
                            {"password", kit::digest::md5Hex("s" + std::string("secret1") + "s")},
                            {"nickname", "新来的车友"},
                            {"sex", 2},
                            {"icon", ""},
                            {"is_third_party", 0},
                            {"channelid", ""}};
        kit::Value data{{"userinfo", userinfo}, {"type", 1}, {"ftype", 1}, {"fsuffix", "jpg"}, {"phead", header()}};
        kit::HttpRequest req = signedRequest(kAccount, 1, data);
        req.multipart = true;
        req.file = kit::HttpFilePart{"icon", "userIcon.jpg", "image/jpeg", "\xFF\xD8jpeg-bytes"};
        const kit::Value answer = reply(*exchange(std::move(req)));
        EXPECT_EQ(answer["message"].stringValue(), "注册成功");
        return answer["user_info"]["uid"].stringValue();
    }
    std::string signInOutside(const std::string& id) {
        kit::Value userinfo{{"third_party_id", id}, {"nickname", "晴川"}, {"sex", 2}, {"icon", ""},
                            {"is_third_party", 1}, {"channelid", ""}, {"wx_unionid", "u"}};
        const kit::Value answer = callAs("visit", kAccount, 1, kit::Value{{"userinfo", userinfo}, {"type", 1}});
        EXPECT_EQ(answer["message"].stringValue(), "登录成功");
        return answer["user_info"]["uid"].stringValue();
    }

    // The article replies of uid: every one a floor its article page shows,
    // quoting a floor the page shows as uid's, written by someone else.
    std::vector<kit::Value> expectRepliesToOwnComments(const std::string& uid, const std::string& nickname) {
        const kit::Value page = articleReplies(uid);
        EXPECT_EQ(page["result"]["status"].intValue(), 1);
        std::vector<kit::Value> rows;
        for (const kit::Value& row : page["comments"].arr()) {
            SCOPED_TRACE(uid + " " + row["content"].stringValue());
            rows.push_back(row);
            EXPECT_EQ(row["refNickname"].stringValue(), nickname);
            EXPECT_NE(row["uid"].stringValue(), uid);
            EXPECT_FALSE(row["articleTitle"].stringValue().empty());
            const kit::Value floors = floorsOf(row["aid"].integerValue());
            const kit::Value* shown = floorNumbered(floors, row["floorNum"].integerValue());
            const kit::Value* quoted = floorNumbered(floors, row["refFloorNum"].integerValue());
            EXPECT_TRUE(shown && quoted);
            if (!shown || !quoted) continue;
            EXPECT_EQ((*shown)["content"], row["content"]);
            EXPECT_EQ((*shown)["uid"], row["uid"]);
            EXPECT_EQ((*quoted)["uid"].stringValue(), uid);
            EXPECT_EQ((*quoted)["nickname"].stringValue(), nickname);
            EXPECT_EQ((*quoted)["content"], row["refContent"]);
        }
        return rows;
    }
};

TEST_F(EachPersonsOwnTest, EachAccountReadsTheRepliesToItsOwnComments) {
    const auto demo = expectRepliesToOwnComments("10086", "老司机阿杰");
    const auto slow = expectRepliesToOwnComments("10089", "山路慢行");
    EXPECT_EQ(demo.size(), 8U);
    EXPECT_EQ(slow.size(), 3U);
    // Newest first.
    for (std::size_t i = 1; i < demo.size(); ++i) {
        EXPECT_LE(demo[i - 1]["timeGap"].integerValue(), demo[i]["timeGap"].integerValue());
    }

    // A reply to a comment is its writer's notice at once, and no one else's.
    const kit::Value floors = floorsOf(13900);
    const kit::Value* own = nullptr;
    for (const kit::Value& f : floors.arr()) {
        if (f["uid"].stringValue() == "10086" && f["refFloorNum"].integerValue() == 0) own = &f;
    }
    ASSERT_TRUE(own);
    EXPECT_EQ(replyTo("10089", 13900, (*own)["floorNum"].integerValue(), "回复你：我也想知道")["message"].stringValue(),
              "评论成功");
    const auto after = expectRepliesToOwnComments("10086", "老司机阿杰");
    ASSERT_EQ(after.size(), demo.size() + 1);
    EXPECT_EQ(after.front()["content"].stringValue(), "回复你：我也想知道");
    EXPECT_EQ(after.front()["nickname"].stringValue(), "山路慢行");
    EXPECT_EQ(after.front()["refContent"], (*own)["content"]);
    EXPECT_EQ(expectRepliesToOwnComments("10089", "山路慢行").size(), slow.size());
    // Answering one's own comment tells nobody.
    EXPECT_EQ(replyTo("10086", 13900, (*own)["floorNum"].integerValue(), "补充一下")["message"].stringValue(), "评论成功");
    EXPECT_EQ(articleReplies("10086")["comments"].size(), after.size());

    // The system notices are the demo account's, not 山路慢行's.
    EXPECT_EQ(notices("10086", 16)["sysNotice"].size(), 10U);
    EXPECT_EQ(notices("10089", 16)["result"]["status"].intValue(), 1);
    EXPECT_EQ(notices("10089", 16)["sysNotice"].size(), 0U);
    // Each person's replies are the floors they wrote, and the replies to them
    // answer their post or quote their floor.
    for (const auto& [uid, nickname] : {std::pair<std::string, std::string>{"10086", "老司机阿杰"}, {"10089", "山路慢行"}}) {
        const kit::Value theirs = notices(uid, 8)["postFollowTipDetail"];
        EXPECT_FALSE(theirs.empty()) << uid;
        for (const kit::Value& row : theirs.arr()) EXPECT_EQ(row["pf_uid"].stringValue(), uid);
        const kit::Value toThem = notices(uid, 9)["postFollowTipDetail"];
        EXPECT_FALSE(toThem.empty()) << uid;
        for (const kit::Value& row : toThem.arr()) {
            EXPECT_NE(row["pf_uid"].stringValue(), uid);
            EXPECT_TRUE((row["p_uid"].stringValue() == uid && row["q_index"].integerValue() == 0) ||
                        row["q_nickname"].stringValue() == nickname)
                << row["pf_content"].stringValue();
        }
    }
    // A reply to a floor is its writer's notice, and the replier's own reply, at once.
    const kit::Value answered = callAs("10089", kQa, 24,
                                       kit::Value{{"op_type", 4}, {"pid", 6001}, {"index", 3}, {"content", "经济模式确实省油"},
                                                  {"urls", kit::Value::array()}, {"voice_data", ""}});
    ASSERT_EQ(answered["status"].integerValue(), 1) << answered["message"].stringValue();
    for (const auto& [uid, op] : {std::pair<std::string, std::int64_t>{"10086", 9}, {"10089", 8}}) {
        const kit::Value first = notices(uid, op)["postFollowTipDetail"].at(0);
        EXPECT_EQ(first["pid"].integerValue(), 6001) << uid;
        EXPECT_EQ(first["index"].integerValue(), 4) << uid;
        EXPECT_EQ(first["pf_content"].stringValue(), "经济模式确实省油") << uid;
        EXPECT_EQ(first["q_index"].integerValue(), 3) << uid;
    }
}

TEST_F(EachPersonsOwnTest, ANewAccountStartsWithNothingItHasNotEarned) {
    // The demo account replies first, so what the new account earns is its own first.
    const kit::Value demoReply =
        callAs("10086", kQa, 24,
               kit::Value{{"op_type", 4}, {"pid", 6004}, {"content", "同去"}, {"urls", kit::Value::array()},
                          {"voice_data", ""}});
    EXPECT_EQ(demoReply["awards"]["achievementTitle"].stringValue(), "热心车友");

    for (const std::string& uid : {registerPhone("13700001111"), signInOutside("oQk3f7Pa2Cx5Bv8Nn4Mq1Lz6Ks9D")}) {
        SCOPED_TRACE(uid);
        ASSERT_FALSE(uid.empty());
        const kit::Value honour = callAs(uid, kGrowth, 2, kit::Value{{"op_type", 1}, {"oppos_uid", uid}})["rank_ref_infos"];
        EXPECT_EQ(honour["assets"].integerValue(), 0);
        EXPECT_EQ(honour["exper_rank"].integerValue(), 1);
        ASSERT_EQ(honour["achievements"].size(), 7U);
        for (const kit::Value& a : honour["achievements"].arr()) EXPECT_EQ(a["titleStatus"].intValue(), 0);
        const kit::Value titles = callAs(uid, kGrowth, 8, kit::Value{{"op_type", 3}})["titlesManage"];
        ASSERT_EQ(titles.size(), 7U);
        for (const kit::Value& t : titles.arr()) {
            SCOPED_TRACE(t["title"].stringValue());
            EXPECT_EQ(t["curRank"].integerValue(), 0);
            EXPECT_EQ(t["times"].integerValue(), 0);
            EXPECT_EQ(t["prizeId"].integerValue(), 0);
            EXPECT_EQ(t["isDefault"].integerValue(), 0);
        }
        EXPECT_EQ(callAs(uid, kGrowth, 7, kit::Value{{"op_type", 1}, {"pageid", 1}})["get_awards"].size(), 0U);
        EXPECT_EQ(callAs(uid, kGrowth, 13, kit::Value::dict())["signInStatus"].intValue(), 0);
        for (std::int64_t op : {9, 8}) EXPECT_EQ(notices(uid, op)["postFollowTipDetail"].size(), 0U) << op;
        EXPECT_EQ(notices(uid, 16)["sysNotice"].size(), 0U);
        EXPECT_EQ(articleReplies(uid)["comments"].size(), 0U);
        EXPECT_EQ(callAs(uid, kQa, 30, kit::Value{{"type", 1}, {"op_type", 1}, {"pageid", 1}})["postDetail"].size(), 0U);
        EXPECT_EQ(callAs(uid, kQa, 30, kit::Value{{"type", 2}, {"op_type", 1}, {"pageid", 1}})["atitle"].size(), 0U);
        for (std::int64_t op : {3, 4}) {
            EXPECT_EQ(callAs(uid, kCarData, 4, kit::Value{{"op_type", op}, {"pageid", 1}})["datas"].size(), 0U) << op;
            EXPECT_EQ(callAs(uid, kAccount, 20, kit::Value{{"op_type", op}, {"pageid", 1}})[op == 3 ? "follows" : "fans"]
                          .size(),
                      0U)
                << op;
        }

        // Its own first reply earns it the achievement's prize, and nothing else waits.
        const kit::Value answer =
            callAs(uid, kQa, 24,
                   kit::Value{{"op_type", 4}, {"pid", 6004}, {"content", "我也来"}, {"urls", kit::Value::array()},
                              {"voice_data", ""}});
        EXPECT_EQ(answer["awards"]["achievementTitle"].stringValue(), "热心车友");
        int waiting = 0;
        const kit::Value earned = callAs(uid, kGrowth, 8, kit::Value{{"op_type", 3}})["titlesManage"];
        for (const kit::Value& t : earned.arr()) {
            waiting += t["prizeId"].integerValue() != 0;
        }
        EXPECT_EQ(waiting, 1);
        EXPECT_EQ(callAs(uid, kGrowth, 2, kit::Value{{"op_type", 1}, {"oppos_uid", uid}})["rank_ref_infos"]["assets"]
                      .integerValue(),
                  3);
    }
}

}  // namespace each_persons_own_test
}  // namespace backend::testing
