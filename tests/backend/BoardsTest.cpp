// The boards of the stand-in: pages by kind and order with the caller's card,
// following and the daily cheer per user and local day, and the managers.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kit/foundation/RunLoop.h"
#include "tests/backend/BackendServerFixture.h"

namespace backend::testing {
namespace boards_test {

// Drives the board pages, the follow and cheer actions and the manager lists over real signed
// requests, and checks the replies. Page and action requests are only bodies built for one shared
// sender, which adds the header and the acting user, signs, posts and unpacks the answer. The
// server restarts on the shipped fixtures before each test, because the expected counts, nicknames
// and roles are literals that match that data. Within a test the server keeps its state, so
// follows and cheers made by one step decide what later steps get.
class BoardsTest : public BackendServerTest {
protected:
    void SetUp() override {
        BackendServerTest::SetUp();
        restartOnShippedFixtures();
    }
    // The uid is set after the common header is copied in, so it replaces any uid there, and
    // before signing, so the signature covers it. HTTP 200 is expected even for refused actions: a
    // refusal shows in result.status, not in the HTTP code.
    kit::Value call(kit::Value data, const std::string& uid) {
        data["phead"] = header();
        data["phead"]["uid"] = uid;
        auto answer = exchange(signedRequest(0, 24, data));
        EXPECT_EQ(answer->status, 200);
        return reply(*answer);
    }
    kit::Value page(std::int64_t kind, std::int64_t board, std::int64_t pageid, std::int64_t order,
                    const std::string& uid = "visit") {
        return call(kit::Value{{"op_type", kind}, {"pageid", pageid}, {"pid", 0}, {"tag_id", board}, {"order", order},
                               {"theme_id", 0}},
                    uid);
    }
    kit::Value plate(std::int64_t atype, std::int64_t board, const std::string& uid) {
        return call(kit::Value{{"op_type", 10}, {"atype", atype}, {"tag_id", board}}, uid);
    }
    static std::vector<std::int64_t> ids(const kit::Value& reply) {
        std::vector<std::int64_t> out;
        for (const kit::Value& p : reply["postDetail"].arr()) out.push_back(p["id"].integerValue());
        return out;
    }
};

TEST_F(BoardsTest, PagesByKindAndOrderCarryTheCallersCard) {
    // Board 102: its notice and 33 posts, three pages.
    std::vector<std::size_t> sizes;
    // The notice and 33 posts make 34 rows. Page 1 holds the notice plus 15 posts (16), page 2 the
    // next 15, page 3 the last 3, and page 4 is past the end and empty.
    for (std::int64_t p = 1; p <= 4; ++p) sizes.push_back(page(1, 102, p, 1)["postDetail"].size());
    EXPECT_EQ(sizes, (std::vector<std::size_t>{16, 15, 3, 0}));
    // The largest 64-bit page number must also give an empty page; multiplying it by a page size
    // of 15 would overflow.
    EXPECT_EQ(page(1, 102, 9223372036854775807LL, 1)["postDetail"].size(), 0u);

    // Order 0 lists the newest posts first; the notice only leads op 1.
    const kit::Value newest = page(1, 102, 1, 0);
    // Starting below zero lets a first gap of 0 pass. The loop skips row 0, the notice, whose age
    // does not follow the order; from there gaps may repeat but not shrink, which means newest
    // first.
    std::int64_t lastGap = -1;
    for (std::size_t i = 1; i < newest["postDetail"].size(); ++i) {
        const std::int64_t gap = newest["postDetail"].at(i)["time_gap"].integerValue();
        EXPECT_GE(gap, lastGap);
        lastGap = gap;
    }
    const kit::Value fine = page(7, 102, 1, 1);
    // Without this, an empty page would pass the loop below with nothing checked.
    ASSERT_FALSE(fine["postDetail"].empty());
    for (const kit::Value& p : fine["postDetail"].arr()) {
        EXPECT_NE(p["postType"].stringValue(), "公告");
        EXPECT_EQ(p["postRefTags"].at(0)["isFine"].integerValue(), 1) << p["id"].integerValue();
    }
    EXPECT_TRUE(page(6, 0, 1, 1)["postDetail"].empty()) << "a visitor has no posts of his own";
    EXPECT_FALSE(page(6, 0, 1, 1, "10086")["postDetail"].empty());

    const kit::Value visitor = page(1, 102, 1, 1)["postTagUserInfo"];
    EXPECT_EQ(visitor["tag"], kit::Value("用车养车"));
    EXPECT_EQ(visitor["followStatus"].integerValue(), 0);
    EXPECT_EQ(visitor["postTagRole"].integerValue(), 0);
    const kit::Value demo = page(1, 102, 1, 1, "10086")["postTagUserInfo"];
    EXPECT_EQ(demo["followStatus"].integerValue(), 1);
    EXPECT_EQ(demo["postTagRole"].integerValue(), 1);
    // The role belongs to the pair of user and board: 10086 has 1 on board 102 and 2 here, where
    // the managers test finds the same user among the deputies.
    EXPECT_EQ(page(1, 104, 1, 1, "10086")["postTagUserInfo"]["postTagRole"].integerValue(), 2);
    EXPECT_EQ(page(1, 9001, 1, 1)["postTagUserInfo"]["cid"].integerValue(), 2001);
    // With board 0 or an unknown board there is no card to show, and the key itself is left out.
    EXPECT_FALSE(page(1, 0, 1, 1).has("postTagUserInfo"));
    EXPECT_FALSE(page(1, 999, 1, 1).has("postTagUserInfo"));
}

TEST_F(BoardsTest, FollowUnfollowAndOneCheerADay) {
    struct Step {
        std::int64_t atype, board;
        const char* uid;
        int status;
    };
    // The steps share one server and run in order, so moving one changes the results after it. For
    // 10088 the cheer gives 0 before following, 1 after it, then 0 again the same day.
    const Step steps[] = {
        {1, 101, "visit", 0},  // a visitor is refused
        {3, 101, "10088", 0},  // no cheer before following
        {1, 101, "10088", 1}, {3, 101, "10088", 1},
        {3, 101, "10088", 0},  // once a day
        {3, 101, "10086", 0},  // another user follows nothing there
        {1, 101, "10086", 1}, {3, 101, "10086", 1},  // the day's cheer is each person's own
        {1, 999, "10088", 0},  // an unknown board
        {9, 101, "10088", 0},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(plate(s.atype, s.board, s.uid)["result"]["status"].integerValue(), s.status)
            << s.atype << " " << s.board << " " << s.uid;
    }
    EXPECT_EQ(page(1, 101, 1, 1, "10088")["postTagUserInfo"]["followStatus"].integerValue(), 1);
    // Moves the loop's clock on by one day, without waiting; the follow made above must outlast it
    // for the next cheer to count.
    kit::RunLoop::main().advance(86400);
    EXPECT_EQ(plate(3, 101, "10088")["result"]["status"].integerValue(), 1) << "free again the next day";
    EXPECT_EQ(plate(2, 101, "10088")["result"]["status"].integerValue(), 1);
    EXPECT_EQ(page(1, 101, 1, 1, "10088")["postTagUserInfo"]["followStatus"].integerValue(), 0);
}

TEST_F(BoardsTest, ManagersOfBoardsAndClubs) {
    const kit::Value head = call(kit::Value{{"op_type", 13}, {"tag_id", 102}}, "visit");
    ASSERT_EQ(head["tagMainManager"].size(), 1u);
    EXPECT_EQ(head["tagMainManager"].at(0)["nickname"], kit::Value("老司机阿杰"));
    EXPECT_EQ(head["tagSubMangers"].size(), 2u);
    EXPECT_FALSE(head.has("carClubFounderNumber"));

    const kit::Value deputy = call(kit::Value{{"op_type", 13}, {"tag_id", 104}}, "visit");
    bool demoIsDeputy = false;
    // Accumulates over the whole list, so the deputy may stand at any position.
    for (const kit::Value& m : deputy["tagSubMangers"].arr()) demoIsDeputy |= m["uid"].stringValue() == "10086";
    EXPECT_TRUE(demoIsDeputy);
    EXPECT_TRUE(call(kit::Value{{"op_type", 13}, {"tag_id", 105}}, "visit")["tagSubMangers"].empty());
    EXPECT_TRUE(call(kit::Value{{"op_type", 13}, {"tag_id", 107}}, "visit")["tagMainManager"].empty());
    const kit::Value club = call(kit::Value{{"op_type", 13}, {"tag_id", 9001}}, "visit");
    // Presence is checked first, so the 0 below is known to be a number the reply carries; an
    // ordinary board such as 102 has no such key.
    ASSERT_TRUE(club.has("carClubFounderNumber"));
    EXPECT_EQ(club["carClubFounderNumber"].integerValue(), 0);
}

}  // namespace boards_test
}  // namespace backend::testing
