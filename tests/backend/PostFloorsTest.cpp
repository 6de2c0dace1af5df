// A post's floors and a moderator's actions at the stand-in: pages of 15 with
// the post on request, a deleted post, and deletions only by a user with a
// role on the post's board.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/backend/BackendServerFixture.h"

namespace backend::testing {
namespace post_floors_test {

// Reads a post's floors page by page and sends moderator actions, then reads the floors again to
// see what changed. Both helpers use function 24 of service 0 and differ in "op_type": 2 reads and
// 15 moderates. Reads go out with the default header, while actions carry the uid under test.
// Moderation changes the store, so later expectations in a test build on earlier calls, and the
// restart before each test undoes them.
class PostFloorsTest : public BackendServerTest {
protected:
    void SetUp() override {
        BackendServerTest::SetUp();
        restartOnShippedFixtures();
    }
    // A flag of 1 asks for the post itself along with its floors, and 0 leaves it out.
    kit::Value floors(std::int64_t pid, std::int64_t pageid, int flag) {
        kit::Value data{{"phead", header()}, {"op_type", 2}, {"pageid", pageid}, {"pid", pid}, {"flag", flag}};
        auto answer = exchange(signedRequest(0, 24, data));
        EXPECT_EQ(answer->status, 200);
        return reply(*answer);
    }
    // The index names the floor when etype is 12; the actions on a whole post pass 0. The reply is
    // returned as it is, so a caller can expect a refusal as well as a success.
    kit::Value moderate(const std::string& uid, int etype, std::int64_t board, std::int64_t pid, std::int64_t index) {
        kit::Value head = header();
        head["uid"] = uid;
        kit::Value data{{"phead", head}, {"op_type", 15}, {"etype", etype}, {"tag_id", board},
                        {"pid", pid},    {"topic", ""},   {"index", index}};
        return reply(*exchange(signedRequest(0, 24, data)));
    }
    // Collects the floors' own numbers, which are not their positions on the page: the first row
    // of page 3 has number 31.
    static std::vector<std::int64_t> numbers(const kit::Value& rows) {
        std::vector<std::int64_t> out;
        for (const kit::Value& r : rows.arr()) out.push_back(r["index"].integerValue());
        return out;
    }
};

TEST_F(PostFloorsTest, FifteenAPageAndThePostOnlyWhenAsked) {
    const kit::Value first = floors(6002, 1, 1);
    EXPECT_EQ(first["follow_count"].integerValue(), 40);
    EXPECT_EQ(first["postDetail"]["id"].integerValue(), 6002);
    EXPECT_EQ(first["postFollowDetails"].size(), 15u);
    EXPECT_FALSE(first["hotPostFollowDetails"].empty());
    const kit::Value third = floors(6002, 3, 0);
    EXPECT_FALSE(third.has("postDetail"));
    // Two pages of 15 come before this one, so it starts at 2 * 15 + 1 = 31 and holds the last 40
    // - 30 = 10 floors.
    EXPECT_EQ(numbers(third["postFollowDetails"]).front(), 31);
    EXPECT_EQ(third["postFollowDetails"].size(), 10u);
    EXPECT_TRUE(floors(6002, 4, 0)["postFollowDetails"].empty());
}

TEST_F(PostFloorsTest, ADeletedPostHasNoFloorList) {
    // A deleted post and an id that no post has are answered alike.
    for (std::int64_t pid : {6012, 999999}) {
        const kit::Value gone = floors(pid, 1, 1);
        EXPECT_EQ(gone["result"]["status"].integerValue(), 1);
        // The missing key is the sign of a deleted post. A page past the end of a live post has
        // the key with an empty list, so the two cases can be told apart.
        EXPECT_FALSE(gone.has("postFollowDetails")) << pid;
    }
}

TEST_F(PostFloorsTest, OnlyTheBoardsModeratorDeletesAFloorAndItsQuotesGoBlank) {
    // 10086 moderates board 102; post 6005 is shown there, 6001 is not and
    // 6003 only under a hidden tag.
    EXPECT_EQ(moderate("10087", 12, 102, 6005, 1)["status"].integerValue(), 0);
    EXPECT_EQ(moderate("10086", 12, 102, 6003, 1)["status"].integerValue(), 0);
    EXPECT_EQ(moderate("10086", 12, 101, 6001, 1)["status"].integerValue(), 0);
    // Board 102 is one that 10086 moderates, so this refusal comes from the post's board and not
    // from the user's role.
    EXPECT_EQ(moderate("10086", 12, 102, 6001, 1)["status"].integerValue(), 0);
    // The same floor that 10087 was refused above, so success here also shows that the refused try
    // left it in place.
    EXPECT_EQ(moderate("10086", 12, 102, 6005, 1)["status"].integerValue(), 1);
    // A floor can be deleted once; the repeat finds nothing to delete and reports 0.
    EXPECT_EQ(moderate("10086", 12, 102, 6005, 1)["status"].integerValue(), 0);

    const kit::Value after = floors(6005, 1, 1);
    // The post, as its page and its lists show it, counts the floors it keeps.
    EXPECT_EQ(after["follow_count"].integerValue(), 5);
    EXPECT_EQ(after["postDetail"]["followCount"].integerValue(), 5);
    const std::vector<std::int64_t> left = numbers(after["postFollowDetails"]);
    EXPECT_EQ(std::count(left.begin(), left.end(), 1), 0);
    // A floor that quotes the deleted one stays in the list and keeps its "qIndex", but its quote
    // is switched off by "qDisplay" 0.
    for (const kit::Value& row : after["postFollowDetails"].arr()) {
        if (row["qIndex"].integerValue() == 1) {
            EXPECT_EQ(row["qDisplay"].integerValue(), 0);
        }
    }
    // The hot floors are a separate list in the reply, so the deleted floor has to be gone from
    // there as well.
    const std::vector<std::int64_t> hot = numbers(after["hotPostFollowDetails"]);
    EXPECT_EQ(std::count(hot.begin(), hot.end(), 1), 0);
}

TEST_F(PostFloorsTest, ModeratorMarksPinsAndDeletesPosts) {
    EXPECT_EQ(moderate("10086", 1, 102, 6002, 0)["status"].integerValue(), 1);
    EXPECT_EQ(moderate("10086", 5, 102, 6002, 0)["status"].integerValue(), 1);
    // Read back only after both actions, so the two marks must be able to stand together on one
    // post.
    kit::Value post = floors(6002, 1, 1)["postDetail"];
    EXPECT_EQ(post["isFine"].integerValue(), 1);
    EXPECT_EQ(post["isTop"].integerValue(), 1);
    EXPECT_EQ(moderate("10086", 2, 102, 6002, 0)["status"].integerValue(), 1);
    EXPECT_EQ(moderate("10086", 6, 102, 6002, 0)["status"].integerValue(), 1);
    // Actions 2 and 6 undo what 1 and 5 set.
    post = floors(6002, 1, 1)["postDetail"];
    EXPECT_EQ(post["isFine"].integerValue(), 0);
    EXPECT_EQ(post["isTop"].integerValue(), 0);
    EXPECT_EQ(moderate("10086", 4, 102, 6002, 0)["status"].integerValue(), 1);
    // After action 4 the post reads like any deleted one: no floor list, even on page 1.
    EXPECT_FALSE(floors(6002, 1, 1).has("postFollowDetails"));
    // An unknown action is refused even where the user has the role and the post is on the board,
    // as the floor deletion on 6005 shows.
    EXPECT_EQ(moderate("10086", 9, 102, 6005, 0)["status"].integerValue(), 0);
}

}  // namespace post_floors_test
}  // namespace backend::testing
