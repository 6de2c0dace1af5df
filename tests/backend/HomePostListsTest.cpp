// The community home's lists on the stand-in: recommended posts with the
// featured rows and the caller's sign-in state of the day, and the posts of
// the boards the caller follows.

#include <gtest/gtest.h>

#include "backend/server/handlers/SignInRecords.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "kit/foundation/Clock.h"
#include "kit/foundation/DateFormat.h"
#include "tests/backend/BackendServerFixture.h"

namespace backend::testing {
namespace home_post_lists_test {

// Checks two home lists that share service 0, function 24: recommended() asks with op_type 21 and
// followed() with op_type 20, each for a given page and uid. The tests then change what those
// lists depend on, by writing a sign-in record straight into the server's store or by following
// boards and deleting a post through requests, and read the lists again. Each test starts from the
// shipped fixtures, on which the counts and post ids rest.
class HomePostListsTest : public BackendServerTest {
protected:
    void SetUp() override {
        BackendServerTest::SetUp();
        restartOnShippedFixtures();
    }
    kit::Value recommended(std::int64_t pageid, const std::string& uid = "visit") {
        return callAs(uid, 0, 24, kit::Value{{"op_type", 21}, {"pageid", pageid}});
    }
    kit::Value followed(std::int64_t pageid, const std::string& uid) {
        return callAs(uid, 0, 24, kit::Value{{"op_type", 20}, {"pageid", pageid}});
    }
    // Writes the record into the store directly, so a test can choose a past day, which a sign-in
    // request made now could not give. The time is cut back to the start of its day, since the
    // state is kept by day.
    void signedInOn(const std::string& uid, double when) {
        // As the growth service's sign-in keeps it.
        const double day = kit::DateFormat::startOfDay(when);
        server_->withStore([&](Store& store) { backend::SignInRecords::keep(store, uid, {day, 1}); });
    }
};

TEST_F(HomePostListsTest, RecommendedPagesCarryCardsOfEveryKindAndFeaturedRowsFirst) {
    std::vector<std::size_t> sizes;
    std::set<std::int64_t> ids;
    bool webCard = false, pictures = false, topicLink = false, clip = false;
    for (std::int64_t p = 1; p <= 4; ++p) {
        const kit::Value page = recommended(p);
        EXPECT_EQ(page["result"]["status"].integerValue(), 1);
        EXPECT_EQ(page["postDetail"].size(), p == 1 ? 3u : 0u) << p;
        sizes.push_back(page["postRecommendDetail"].size());
        for (const kit::Value& post : page["postRecommendDetail"].arr()) {
            // The set spans all four pages, so a card repeated on a later page fails here as well
            // as one repeated within a page.
            EXPECT_TRUE(ids.insert(post["id"].integerValue()).second) << post["id"].integerValue();
            EXPECT_TRUE(post["postTagRecommend"].isDict());
            webCard |= post["displayType"].integerValue() == 1;
            pictures |= post["postImages"].size() > 0;
            topicLink |= post["postThemeId"].integerValue() > 0;
            clip |= post.has("voice");
        }
    }
    // 15 + 15 + 7 = 37 cards, and page 4 lies past the end. The three featured rows come with page
    // 1 only and are not counted in its 15.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{15, 15, 7, 0}));
    EXPECT_TRUE(webCard && pictures && topicLink && clip);

    const kit::Value featured = recommended(1)["postDetail"];
    ASSERT_EQ(featured.size(), 3u);
    EXPECT_EQ(featured.at(0)["postType"], kit::Value("活动"));
    EXPECT_EQ(featured.at(0)["isHighlight"].integerValue(), 1);
    for (const kit::Value& row : featured.arr()) {
        EXPECT_FALSE(row["topic"].stringValue().empty());
        EXPECT_EQ(ids.count(row["id"].integerValue()), 0u) << "a featured post is not a card as well";
    }
}

TEST_F(HomePostListsTest, SignInStateIsPerUserAndDay) {
    // For a visitor the field is left out altogether, while a known user who has not signed in
    // gets 0.
    EXPECT_FALSE(recommended(1).has("signInStatus")) << "a visitor has no sign-in";
    EXPECT_EQ(recommended(1, "10086")["signInStatus"], kit::Value(0));

    // A record exists from here on but is a day old, so the state must come from comparing days
    // and not from the mere presence of a record.
    signedInOn("10086", kit::Clock::now() - 86400);
    EXPECT_EQ(recommended(1, "10086")["signInStatus"], kit::Value(0)) << "yesterday's sign-in";
    signedInOn("10086", kit::Clock::now());
    EXPECT_EQ(recommended(1, "10086")["signInStatus"], kit::Value(1));
    EXPECT_EQ(recommended(2, "10086")["signInStatus"], kit::Value(1));
    EXPECT_EQ(recommended(1, "10087")["signInStatus"], kit::Value(0)) << "another user";
}

TEST_F(HomePostListsTest, FollowedBoardsPostsFollowTheFollows) {
    // The demo account follows 102 and 103.
    std::size_t total = 0;
    // Runs until a page holds fewer than 15 posts; if the total were a multiple of 15, the empty
    // page after the last full one would end it.
    for (std::int64_t p = 1;; ++p) {
        const kit::Value page = followed(p, "10086")["postDetail"];
        ASSERT_LE(page.size(), 15u);
        total += page.size();
        for (const kit::Value& post : page.arr()) {
            bool inFollowed = false;
            for (const kit::Value& tag : post["postRefTags"].arr()) {
                const std::int64_t id = tag["postTagId"].integerValue();
                // One displayed tag of either board is enough; a tag whose display is not 1 does
                // not count.
                inFollowed |= tag["display"].integerValue() == 1 && (id == 102 || id == 103);
            }
            EXPECT_TRUE(inFollowed) << post["id"].integerValue();
        }
        if (page.size() < 15) break;
    }
    // More than 15 posts means that at least a second page was read, so paging was tested too.
    EXPECT_GT(total, 15u);
    EXPECT_EQ(followed(1, "visit")["postDetail"].size(), 0u);

    // Following a board adds its posts; unfollowing both old ones leaves only them.
    auto follow = [&](std::int64_t board, std::int64_t atype) {
        // atype 1 follows the board and 2 unfollows it, as the calls below use them.
        callAs("10086", 0, 24, kit::Value{{"op_type", 10}, {"atype", atype}, {"tag_id", board}});
    };
    follow(9001, 1);
    follow(102, 2);
    follow(103, 2);
    const kit::Value club = followed(1, "10086")["postDetail"];
    ASSERT_EQ(club.size(), 4u);
    for (const kit::Value& post : club.arr()) EXPECT_EQ(post["postRefTags"].at(0)["postTagId"].integerValue(), 9001);
}

TEST_F(HomePostListsTest, APostAModeratorDeletedLeavesTheRecommendedPageWithNoOtherInItsPlace) {
    const auto idsOnPageOne = [&] {
        std::vector<std::int64_t> ids;
        // The reply is held in a local because the loop reads its rows by reference, and a
        // temporary reply could be gone before the first one is read.
        const kit::Value page = recommended(1);
        for (const kit::Value& post : page["postRecommendDetail"].arr()) ids.push_back(post["id"].integerValue());
        return ids;
    };
    const std::vector<std::int64_t> before = idsOnPageOne();
    // The erase further down relies on this: erasing the end iterator would be undefined if 6005
    // were not on the page.
    ASSERT_NE(std::find(before.begin(), before.end(), 6005), before.end());
    // 10086 moderates 用车养车 (102), one of 6005's boards.
    const kit::Value deleted =
        callAs("10086", 0, 24, kit::Value{{"op_type", 15}, {"etype", 4}, {"tag_id", 102}, {"pid", 6005}, {"topic", ""}});
    ASSERT_EQ(deleted["status"].integerValue(), 1) << deleted["message"].stringValue();

    const std::vector<std::int64_t> after = idsOnPageOne();
    EXPECT_EQ(std::set<std::int64_t>(after.begin(), after.end()).size(), after.size()) << "a post listed twice";
    EXPECT_EQ(std::find(after.begin(), after.end(), 6005), after.end());
    // The rest in their order, the next recommended post moving up.
    ASSERT_EQ(after.size(), before.size());
    // Of the 15 ids, 14 remain once 6005 is taken out. They must match the first 14 of the new
    // page, and its 15th is the post that moved up from page 2, so it is left out of the
    // comparison.
    std::vector<std::int64_t> expected = before;
    expected.erase(std::find(expected.begin(), expected.end(), 6005));
    EXPECT_EQ(std::vector<std::int64_t>(after.begin(), after.end() - 1), expected);
}

}  // namespace home_post_lists_test
}  // namespace backend::testing
