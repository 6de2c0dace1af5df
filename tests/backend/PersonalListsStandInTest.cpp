// The stand-in's personal lists: favourite posts and articles per user in
// pages of 15 (cancelled by ids), the caller's own posts, and any user's
// posts by "pf_uid" with their count and latest post.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "tests/backend/BackendServerFixture.h"

namespace backend::testing {
namespace personal_lists_test {

// Sends signed-in and visitor requests to a running test server and checks how two kinds of
// personal list are split, filtered and changed. Each test restarts the server on the shipped
// fixtures, so exact sizes and ids can be expected. The favourites test reads the page sizes,
// cancels two articles and reads the sizes again, so its steps depend on their order. The posts
// test only reads, once with a named user and once without.
class PersonalListsStandInTest : public BackendServerTest {
protected:
    void SetUp() override {
        BackendServerTest::SetUp();
        // The expected sizes and ids below are those of the shipped fixtures, so the restart has
        // to come before a test's first request.
        restartOnShippedFixtures();
    }
    static std::vector<std::int64_t> ids(const kit::Value& rows) {
        std::vector<std::int64_t> out;
        for (const kit::Value& row : rows.arr()) out.push_back(row["id"].integerValue());
        return out;
    }
    // The sizes of a favourites list's pages 1 to 3.
    std::vector<std::size_t> favouritePages(const std::string& uid, int type, const char* key) {
        std::vector<std::size_t> sizes;
        // Page 3 is asked for as well, because the seeded lists end on page 2 and the page after
        // the end must be empty.
        for (std::int64_t p = 1; p <= 3; ++p) {
            sizes.push_back(callAs(uid, 0, 30, kit::Value{{"op_type", 1}, {"type", type}, {"pageid", p}})[key].size());
        }
        return sizes;
    }
};

TEST_F(PersonalListsStandInTest, FavouritesPageAndCancelPerUser) {
    // Twenty posts split as 15 + 5 and eighteen articles as 15 + 3. Type 1 answers under
    // "postDetail" and type 2 under "atitle", so type and key have to be passed as a matching
    // pair.
    EXPECT_EQ(favouritePages("10086", 1, "postDetail"), (std::vector<std::size_t>{15, 5, 0}));
    EXPECT_EQ(favouritePages("10086", 2, "atitle"), (std::vector<std::size_t>{15, 3, 0}));
    EXPECT_EQ(favouritePages("visit", 2, "atitle"), (std::vector<std::size_t>{0, 0, 0}));
    // With the largest 64-bit page number, an offset of (page - 1) * 15 does not fit in 64 bits.
    // The answer must still be an empty list, not a failure or an earlier page.
    const kit::Value far{{"op_type", 1}, {"type", 1}, {"pageid", std::numeric_limits<std::int64_t>::max()}};
    EXPECT_TRUE(callAs("10086", 0, 30, far)["postDetail"].empty());

    const kit::Value first = callAs("10086", 0, 30, kit::Value{{"op_type", 1}, {"type", 2}, {"pageid", 1}})["atitle"];
    // An assertion that stops the test, since rows 0 and 1 are read next.
    ASSERT_EQ(first.size(), 15u);
    EXPECT_FALSE(first.at(0)["title"].stringValue().empty());
    EXPECT_TRUE(first.at(0)["time_gap"].isNumber());
    const std::int64_t a = first.at(0)["id"].integerValue(), b = first.at(1)["id"].integerValue();
    // One id goes as a string and the other as a number, so a single request shows that both forms
    // are accepted.
    kit::Value gone = kit::Value::array({std::to_string(a), b});
    EXPECT_EQ(callAs("10086", 0, 30, kit::Value{{"op_type", 3}, {"type", 2}, {"ids", gone}})["status"].intValue(), 1);
    // Two of the eighteen articles are gone, which leaves 16: a full page of 15 and one on page 2.
    EXPECT_EQ(favouritePages("10086", 2, "atitle"), (std::vector<std::size_t>{15, 1, 0}));
    const auto left = ids(callAs("10086", 0, 30, kit::Value{{"op_type", 1}, {"type", 2}, {"pageid", 1}})["atitle"]);
    // Counts can't be negative, so a sum of 0 means that neither id is left on the page where both
    // stood.
    EXPECT_EQ(std::count(left.begin(), left.end(), a) + std::count(left.begin(), left.end(), b), 0);

    // Another user's lists are their own: the seed lists none for 10087.
    EXPECT_EQ(favouritePages("10087", 1, "postDetail"), (std::vector<std::size_t>{0, 0, 0}));
    EXPECT_EQ(favouritePages("10087", 2, "atitle"), (std::vector<std::size_t>{0, 0, 0}));
}

TEST_F(PersonalListsStandInTest, OwnPostsAndAnyUsersPosts) {
    auto posts = [&](const std::string& caller, const std::string& pfUid) {
        // The caller and "pf_uid" are separate, so one user, or a visitor, can ask for another's
        // posts.
        return callAs(caller, 0, 24, kit::Value{{"op_type", 6}, {"pageid", 1}, {"pf_uid", pfUid}});
    };
    const kit::Value theirs = posts("visit", "10202");
    EXPECT_EQ(theirs["postDetail"].size(), 6u) << "a visitor may look at a user's posts";
    EXPECT_EQ(theirs["postCount"].integerValue(), 6);
    for (const kit::Value& post : theirs["postDetail"].arr()) EXPECT_EQ(post["uid"].stringValue(), "10202");
    // The latest post has to agree with the first row, which ties "postLatest" to the order of the
    // list.
    EXPECT_EQ(theirs["postLatest"]["content"], theirs["postDetail"].at(0)["content"]);

    const kit::Value nobody = posts("10086", "99999");
    EXPECT_TRUE(nobody["postDetail"].empty());
    EXPECT_EQ(nobody["postCount"].integerValue(), 0);
    // A user without posts still gets a dictionary here, not null or a missing key.
    EXPECT_TRUE(nobody["postLatest"].isDict());

    // Without "pf_uid" op 6 is the caller's own: the demo account's 20 over two pages.
    auto own = [&](std::int64_t page) {
        return callAs("10086", 0, 24, kit::Value{{"op_type", 6}, {"pageid", page}, {"pid", 0}, {"flag", 0}})["postDetail"];
    };
    const std::vector<std::int64_t> first = ids(own(1));
    // Stops the test on a short page, because begin() + 4 below would otherwise run past the end
    // of the vector.
    ASSERT_EQ(first.size(), 15u);
    EXPECT_EQ(std::vector<std::int64_t>(first.begin(), first.begin() + 4), (std::vector<std::int64_t>{6001, 6011, 6021, 6031}));
    const kit::Value second = own(2);
    // The remaining 20 - 15 = 5 posts.
    EXPECT_EQ(second.size(), 5u);
    for (const kit::Value& post : second.arr()) EXPECT_EQ(post["uid"].stringValue(), "10086");
    EXPECT_TRUE(own(3).empty());
}

}  // namespace personal_lists_test
}  // namespace backend::testing
