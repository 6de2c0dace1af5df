// The zones' side of the stand-in: the board tree and the hot boards of the
// board tags, the car clubs of a brand, cheers that open a club, and the
// cheer pages.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/backend/BackendServerFixture.h"

namespace backend::testing {
namespace zones_test {

// Drives boards and car clubs through signed requests, with each test on a server freshly
// restarted on the shipped fixtures, so cheers from one test do not reach another. Board requests
// use function 24 and club requests function 32, and op_type picks the action within each. Calls
// go out as the visitor "visit" unless a test names a user, which is how the tests tell a
// visitor's answers from a member's. The club test depends on its order: each cheer changes what
// the next one gets.
class ZonesStandInTest : public BackendServerTest {
protected:
    void SetUp() override {
        BackendServerTest::SetUp();
        restartOnShippedFixtures();
    }
    kit::Value call(std::int64_t funid, kit::Value data, const std::string& uid = "visit") {
        data["phead"] = header();
        data["phead"]["uid"] = uid;
        auto answer = exchange(signedRequest(0, funid, data));
        EXPECT_EQ(answer->status, 200);
        return reply(*answer);
    }
    // Takes a brand id, while cheer() takes a series id; both travel as "id" and op_type tells
    // them apart.
    kit::Value clubsOf(std::int64_t brand) { return call(32, kit::Value{{"op_type", 1}, {"id", brand}})["carClubs"]; }
    kit::Value cheer(std::int64_t series, const std::string& uid) {
        return call(32, kit::Value{{"op_type", 2}, {"id", series}}, uid);
    }
};

TEST_F(ZonesStandInTest, TheTreeHasThreeGroupsAndAManagerSeesAFourth) {
    for (int role : {0, 1}) {
        const kit::Value tags = call(24, kit::Value{{"op_type", 11}, {"role", role}, {"flag", 0}})["postTags"];
        ASSERT_GT(tags.size(), 1u);
        const kit::Value& root = tags.at(0);
        EXPECT_EQ(root["tagLeft"].integerValue(), 1);
        // Each board takes two numbers, one on entering and one on leaving, so a tree of 10 boards
        // runs from 1 to 20 at the root.
        EXPECT_EQ(root["tagRight"].integerValue(), std::int64_t(2 * tags.size())) << "the root holds every board";
        int groups = 0;
        // Steps from one child of the root to the next by skipping its whole subtree, which holds
        // (right - left + 1) / 2 boards. A group with left 2 and right 7 holds 3, so i moves on by
        // 3. This needs the list in order of tagLeft.
        for (std::size_t i = 1; i < tags.size(); i += std::size_t((tags.at(i)["tagRight"].integerValue() -
                                                                   tags.at(i)["tagLeft"].integerValue() + 1) / 2)) {
            ++groups;
        }
        EXPECT_EQ(groups, role == 1 ? 4 : 3) << "role " << role;
    }
}

TEST_F(ZonesStandInTest, HotBoardsCarryTheCallersFollows) {
    const kit::Value hot = call(24, kit::Value{{"op_type", 11}, {"role", 0}, {"flag", 1}}, "10086")["postTags"];
    ASSERT_EQ(hot.size(), 12u);
    int followed = 0;
    for (const kit::Value& board : hot.arr()) followed += board["focus"].integerValue() == 1;
    // At least one followed board is needed, or the visitor's all-zero check below would prove
    // nothing about the caller.
    EXPECT_GT(followed, 0);
    const kit::Value asVisitor = call(24, kit::Value{{"op_type", 11}, {"role", 0}, {"flag", 1}})["postTags"];
    for (const kit::Value& board : asVisitor.arr()) EXPECT_EQ(board["focus"].integerValue(), 0);
}

TEST_F(ZonesStandInTest, ClubsPerBrandAndTheLastCheerOpensOne) {
    EXPECT_EQ(clubsOf(101).size(), 3u);
    EXPECT_EQ(clubsOf(107).size(), 0u) << "a brand with none";

    // Neither this refused cheer nor the repeated one below may count. User 10086 brings the club
    // to 99 and 10234 to 100; one extra would open it too early and change the messages.
    EXPECT_EQ(cheer(2109, "visit")["status"].integerValue(), 0) << "a visitor cannot cheer";
    const kit::Value taken = cheer(2109, "10086");
    EXPECT_EQ(taken["status"].integerValue(), 1);
    EXPECT_EQ(taken["message"].stringValue(), "助力成功");
    const kit::Value again = cheer(2109, "10086");
    EXPECT_EQ(again["status"].integerValue(), 0);
    EXPECT_EQ(cheer(2109, "10234")["message"].stringValue(), "该车友会已开通") << "99 + 1 of 100 opened it";
    // The club of series 2109 is listed under brand 104 and carries the series id as its own id.
    const kit::Value clubs = clubsOf(104);
    std::int64_t board = 0;
    kit::Value opened;
    for (const kit::Value& club : clubs.arr()) {
        if (club["id"].integerValue() != 2109) continue;
        // Kept beyond the loop, to compare its name and member count with the board's card.
        opened = club;
        EXPECT_EQ(club["status"].integerValue(), 1);
        board = club["ptid"].integerValue();
        EXPECT_GT(board, 0) << "an opened club has a board";
    }
    // The board opens with the club's name, member count and series, and
    // management knows it.
    const kit::Value card = call(24, kit::Value{{"op_type", 1}, {"tag_id", board}, {"pageid", 1}})["postTagUserInfo"];
    // Stops if no card came back, as when the club was not found and board is still 0.
    ASSERT_TRUE(card.isDict()) << "board " << board;
    EXPECT_EQ(card["tag"].stringValue(), opened["name"].stringValue() + "车友会");
    EXPECT_EQ(card["members"], opened["members"]);
    EXPECT_EQ(card["cid"].integerValue(), 2109);
    EXPECT_EQ(call(24, kit::Value{{"op_type", 13}, {"tag_id", board}})["status"].intValue(), 1);
}

}  // namespace zones_test
}  // namespace backend::testing
