// A post of the search built from a reply row: what the card reads, and rows
// that are broken in every way the reply can break them.

#include <gtest/gtest.h>

#include <string>

#include "src/news/SearchPostModel.h"

namespace client {
namespace {

// Builds a SearchPostModel from a single reply row and checks the fields a card reads. Numbers
// sent as text are converted, flags sent as 1 become true, lists keep only their texts, and the
// creation time is cut at its first space. The second test feeds the same constructor rows of the
// wrong shape and expects plain defaults, so a reader of the model needs no checks of its own.
TEST(SearchPostModelTest, ARowBecomesWhatTheCardShows) {
    const SearchPostModel post(kit::Value{{"id", "5001"},
                                          {"uid", "10086"},
                                          {"nickname", "老司机阿杰"},
                                          {"icon", "http://img.vantrel.test/avatar/10086.jpg"},
                                          {"topic", "周末带娃去千岛湖"},
                                          {"content", "油耗意外地低"},
                                          {"followCount", 12},
                                          {"favourites", 3},
                                          {"images", kit::Value::array({"a.jpg", 7, "b.jpg"})},
                                          {"tags", kit::Value::array({"自驾", kit::Value()})},
                                          {"voice", ""},
                                          {"vlength", 9},
                                          {"createtime", "2026-12-01 09:30:00"},
                                          {"anonymous", 1},
                                          {"anonymousFollow", 1},
                                          {"postThemeId", 8},
                                          {"postTheme", "自驾游"},
                                          {"postThemeColor", "#FF6A3C"}});
    EXPECT_EQ(post.postID, 5001);
    EXPECT_EQ(post.comments, 12);
    EXPECT_EQ(post.time, "2026-12-01");
    // The 7 among the pictures and the null among the tags are dropped; the entries that are left
    // keep their order.
    EXPECT_EQ(post.images, kit::Value::array({"a.jpg", "b.jpg"}));
    EXPECT_EQ(post.postTags, kit::Value::array({"自驾"}));
    EXPECT_TRUE(post.hasVoice) << "an empty clip still shows a bubble";
    EXPECT_EQ(post.voiceLength, 9);
    EXPECT_TRUE(post.isAnonymous);
    EXPECT_TRUE(post.needAnonymousFollow);
    EXPECT_EQ(post.topicID, 8);
    EXPECT_EQ(post.topicTitle, "自驾游");
}

TEST(SearchPostModelTest, BrokenRowsGiveAnEmptyPost) {
    // In turn: a text, a list, a row whose values have the wrong types, and a row with only a time
    // and a very long content.
    const kit::Value rows[] = {
        kit::Value("not a row"),
        kit::Value::array({1, 2}),
        kit::Value{{"images", "a.jpg"}, {"tags", 5}, {"createtime", kit::Value()}, {"id", "x"}},
        kit::Value{{"createtime", "2026-12-01"}, {"content", std::string(20000, 'x')}},
    };
    for (const kit::Value& row : rows) {
        const SearchPostModel post(row);
        // Both halves matter: the field has to be a list even when the row sent a text or a number
        // in its place.
        EXPECT_TRUE(post.images.isArray() && post.images.empty());
        EXPECT_TRUE(post.postTags.isArray() && post.postTags.empty());
        EXPECT_FALSE(post.hasVoice);
        // An id that is no number, such as "x", gives the same 0 as a missing one.
        EXPECT_EQ(post.postID, 0);
    }
    EXPECT_EQ(SearchPostModel(rows[3]).time, "2026-12-01") << "no space: the whole text";
    // A null time gives an empty text.
    EXPECT_EQ(SearchPostModel(rows[2]).time, "");
}

}  // namespace
}  // namespace client
