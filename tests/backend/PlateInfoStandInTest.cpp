// The stand-in's side of the board pages: the followed boards follow op 10,
// the role applications per user, board and role, and a club's founders
// matching the count its board details give.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "kit/foundation/Text.h"
#include "tests/backend/BackendServerFixture.h"

namespace backend::testing {
namespace plate_info_stand_in_test {

// Checks followed boards, role applications and club founders through signed requests to service
// 0. A shared helper puts the acting user into the request head, and the two other helpers reduce
// its replies to a list of board ids or a status. Tests change the store and then read it back or
// repeat a request, so the order of calls within a test matters. The restart on the shipped
// fixtures gives each test the same starting data.
class PlateInfoStandInTest : public BackendServerTest {
protected:
    void SetUp() override {
        BackendServerTest::SetUp();
        restartOnShippedFixtures();
    }
    // The data comes by value, so the head can be added without touching the caller's copy. The
    // head must hold the user before signedRequest gets the body.
    kit::Value call(int funid, kit::Value data, const std::string& uid) {
        data["phead"] = header();
        data["phead"]["uid"] = uid;
        auto answer = exchange(signedRequest(0, funid, data));
        EXPECT_EQ(answer->status, 200);
        return reply(*answer);
    }
    std::vector<std::int64_t> followed(const std::string& uid) {
        std::vector<std::int64_t> out;
        const kit::Value boards = call(24, kit::Value{{"op_type", 14}}, uid);
        for (const kit::Value& b : boards["postUserTags"].arr()) {
            out.push_back(b["id"].integerValue());
        }
        return out;
    }
    std::int64_t apply(const std::string& uid, std::int64_t board, std::int64_t role, const std::string& text) {
        // The text is sent URL-encoded, so Chinese characters and line breaks travel as plain
        // ASCII.
        const kit::Value data{{"op_type", 12}, {"role", role}, {"tag_id", board}, {"content", kit::text::urlEncode(text)}};
        return call(24, data, uid)["result"]["status"].integerValue();
    }
};

TEST_F(PlateInfoStandInTest, FollowedBoardsFollowTheBoardPages) {
    // The order is compared too, not just the set of ids.
    EXPECT_EQ(followed("10086"), (std::vector<std::int64_t>{102, 103}));
    const kit::Value first = call(24, kit::Value{{"op_type", 14}}, "10086")["postUserTags"].at(0);
    EXPECT_EQ(first["tag"], kit::Value("用车养车"));
    EXPECT_TRUE(kit::text::endsWith(first["tagIcon"].stringValue(), "/board/102.png"));
    call(24, kit::Value{{"op_type", 10}, {"atype", 1}, {"tag_id", 9001}}, "10086");
    call(24, kit::Value{{"op_type", 10}, {"atype", 2}, {"tag_id", 102}}, "10086");
    // From {102, 103}, atype 1 adds 9001 at the end and atype 2 removes 102, leaving {103, 9001}.
    EXPECT_EQ(followed("10086"), (std::vector<std::int64_t>{103, 9001}));
    EXPECT_TRUE(followed("visit").empty());
}

TEST_F(PlateInfoStandInTest, OneApplicationPerUserBoardAndRole) {
    // User, board and role together make an application unique. After (10086, 101, 1) a new text
    // for the same three is refused, while role 2 or user 10087 gets through.
    EXPECT_EQ(apply("10086", 101, 1, "我想当版主"), 1);
    EXPECT_EQ(apply("10086", 101, 1, "再来一次"), 0);
    EXPECT_EQ(apply("10086", 101, 2, "副版主也行"), 1);
    EXPECT_EQ(apply("10087", 101, 1, "我也想当"), 1);
    EXPECT_EQ(apply("visit", 101, 1, "游客"), 0);
    EXPECT_EQ(apply("10088", 101, 3, "职位不存在"), 0);
    // A text of nothing but spaces and line breaks counts as empty.
    EXPECT_EQ(apply("10088", 101, 1, " \n "), 0);
    // Only an account applies, for a board the store knows, with a text the client could send.
    EXPECT_EQ(apply("30001", 101, 1, "没有这个账号"), 0);
    EXPECT_EQ(apply("10088", 100000, 1, "没有这个专区"), 0);
    EXPECT_EQ(apply("10088", 101, 1, std::string(151, 'a')), 0);
    // 150 characters is the longest text accepted. This also shows that the refused tries by 10088
    // for the same board and role stored nothing, or this one would be a duplicate.
    EXPECT_EQ(apply("10088", 101, 1, std::string(150, 'a')), 1);
}

TEST_F(PlateInfoStandInTest, AClubsFoundersMatchItsCount) {
    // 云岚 Q5 (board 201, series 2111) has founders; 澜岳S5 (board 9001, series 2001) none.
    for (const auto& [board, series] : {std::pair<std::int64_t, std::int64_t>{201, 2111}, {9001, 2001}}) {
        const kit::Value club = call(24, kit::Value{{"op_type", 13}, {"tag_id", board}}, "visit");
        const kit::Value founders = call(32, kit::Value{{"op_type", 3}, {"id", series}}, "visit")["founders"];
        // The founders are looked up by series and the count by board, so each pair above must
        // name the same club in both ways.
        EXPECT_EQ(std::int64_t(founders.size()), club["carClubFounderNumber"].integerValue()) << board;
    }
    EXPECT_TRUE(call(32, kit::Value{{"op_type", 3}, {"id", 999}}, "visit")["founders"].empty());
}

}  // namespace plate_info_stand_in_test
}  // namespace backend::testing
