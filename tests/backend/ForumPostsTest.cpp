// The forum's post pages of the stand-in: every board or one board with its
// notice first, 15 a page, and clips that are served where they point.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/backend/BackendServerFixture.h"

namespace backend::testing {
namespace forum_posts_test {

// Reads the forum's post list through service 0, function 24, on a server restarted with the
// shipped fixtures before each test; the exact counts below depend on that data. page() fetches
// one page of a board, board 0 standing for every board, and the tests check its rows for paging,
// board tags and clip addresses. Collected posts come through function 30 instead and must carry
// the same clip address.
class ForumPostsTest : public BackendServerTest {
protected:
    void SetUp() override {
        BackendServerTest::SetUp();
        restartOnShippedFixtures();
    }
    kit::Value page(std::int64_t board, std::int64_t pageid) {
        kit::Value data{{"phead", header()}, {"op_type", 1}, {"pageid", pageid}, {"pid", 0}, {"tag_id", board}};
        auto answer = exchange(signedRequest(0, 24, data));
        EXPECT_EQ(answer->status, 200);
        return reply(*answer)["postDetail"];
    }
};

TEST_F(ForumPostsTest, PagesOfEveryBoardAndOfOne) {
    std::vector<std::size_t> sizes;
    for (std::int64_t p = 1; p <= 9; ++p) sizes.push_back(page(0, p).size());
    // Seven full pages and a last one of 4 make 7 x 15 + 4 = 109 posts; page 9 lies past the end
    // and comes back as an empty list.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{15, 15, 15, 15, 15, 15, 15, 4, 0}));

    const kit::Value board = page(103, 1);
    ASSERT_FALSE(board.empty());
    EXPECT_EQ(board.at(0)["postType"], kit::Value("公告"));
    // Starts at 1 because row 0 is the notice just checked. A later row passes with one displayed
    // tag of board 103, whatever other tags it has.
    for (std::size_t i = 1; i < board.size(); ++i) {
        bool shown = false;
        for (const kit::Value& tag : board.at(i)["postRefTags"].arr()) {
            shown = shown || (tag["postTagId"].integerValue() == 103 && tag["display"].integerValue() == 1);
        }
        EXPECT_TRUE(shown) << board.at(i)["id"].integerValue();
    }
}

TEST_F(ForumPostsTest, ClipsArePlayableWhereTheyPoint) {
    std::size_t clips = 0, silent = 0;
    for (std::int64_t p = 1; p <= 3; ++p) {
        const kit::Value posts = page(0, p);
        for (const kit::Value& post : posts.arr()) {
            if (!post.has("voice")) {
                ++silent;
                continue;
            }
            ++clips;
            EXPECT_EQ(post["voice"].stringValue(), "http://" + server_->hostAndPort() + "/voice/demo.wav");
        }
    }
    EXPECT_GT(clips, 5u);
    EXPECT_GT(silent, 5u);
    // A plain GET without the signing the other calls use; a WAV file opens with the four bytes
    // RIFF.
    kit::HttpRequest get;
    get.method = kit::HttpRequest::Method::Get;
    get.url = "http://" + server_->hostAndPort() + "/voice/demo.wav";
    auto answer = exchange(get);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body.substr(0, 4), "RIFF");
}

// The posts a person collected carry their clips at the same address as the
// forum's pages do, so 我的收藏 plays them.
TEST_F(ForumPostsTest, CollectedPostsClipsPointWhereTheyAreServed) {
    const kit::Value listed = callAs("10086", 0, 30, kit::Value{{"op_type", 1}, {"type", 1}, {"pageid", 1}});
    std::size_t clips = 0;
    for (const kit::Value& post : listed["postDetail"].arr()) {
        if (!post.has("voice")) continue;
        ++clips;
        EXPECT_EQ(post["voice"].stringValue(), "http://" + server_->hostAndPort() + "/voice/demo.wav");
    }
    // Without this, a list with no clips would pass, as the loop would have checked nothing.
    EXPECT_GT(clips, 0u);
}

}  // namespace forum_posts_test
}  // namespace backend::testing
