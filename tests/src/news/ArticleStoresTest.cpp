// The liked-article and liked-floor stores, the daily reset and the article
// comment record, as tables of cases.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/Clock.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/Plist.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Sandbox.h"
#include "kit/foundation/UserDefaults.h"
#include "src/news/ArticleFavorites.h"
#include "src/news/CommentFavorites.h"
#include "src/news/CommentModel.h"
#include "tests/support/FoundationFixture.h"

namespace client::news_test {
namespace {

using kit::Value;

// Drives the two like stores through their static calls and reads the plist files they write in
// the sandbox's documents folder, so a test can tell what a store answers from what it kept. Liked
// articles are ids appended to one array; liked floors are a list for each article id. Inserting
// into either store takes two steps, the existence call and then the insert. The comment record
// needs no file: it is built straight from service values.
class ArticleStoresTest : public kit::testsupport::FoundationTest {
protected:
    static std::string likedPath() { return kit::Sandbox::documentPath(ArticleFavorites::kFile); }
    static std::string floorsPath() { return kit::Sandbox::documentPath(CommentFavorites::kFile); }
    // Makes the existence call first and skips the like without an error when that returns false,
    // so a test notices a lost like only through a later look-up or file check.
    static void like(const std::string& aid) {
        if (ArticleFavorites::getArticleFavoritesPlistExist()) ArticleFavorites::insertArticleIDToArticleFavoritesWithAid(aid);
    }
};

TEST_F(ArticleStoresTest, LikedArticlesAreAppendedAndLookedUp) {
    EXPECT_FALSE(ArticleFavorites::getArticleIsFavoritesByAid("8000"));
    EXPECT_FALSE(kit::file::exists(likedPath())) << "a look-up creates no file";
    // An insert without the existence call writes nothing.
    ArticleFavorites::insertArticleIDToArticleFavoritesWithAid("8000");
    EXPECT_FALSE(kit::file::exists(likedPath()));

    like("8000");
    EXPECT_EQ(*kit::plist::readFile(likedPath()), Value::array({"8000"}));
    like("8000");
    like("13901");
    // Duplicates stay: the id liked twice is stored twice, in the order of the likes.
    EXPECT_EQ(*kit::plist::readFile(likedPath()), Value::array({"8000", "8000", "13901"}));
    EXPECT_TRUE(ArticleFavorites::getArticleIsFavoritesByAid("8000"));
    // "800" is the start of the stored "8000", so this fails if ids are matched by part.
    EXPECT_FALSE(ArticleFavorites::getArticleIsFavoritesByAid("800"));

    EXPECT_TRUE(ArticleFavorites::removeArticleFavorites());
    // The second removal finds no file and reports false; the look-up after it still answers false
    // rather than failing.
    EXPECT_FALSE(ArticleFavorites::removeArticleFavorites());
    EXPECT_FALSE(ArticleFavorites::getArticleIsFavoritesByAid("8000"));
}

// A store that cannot be read is kept aside and the like goes into a fresh
// one, rather than every later like being refused.
TEST_F(ArticleStoresTest, AStoreThatCannotBeReadIsKeptAsideAndTheLikeKept) {
    kit::file::writeAtomically(likedPath(), "not a property list");
    like("8000");
    EXPECT_TRUE(ArticleFavorites::getArticleIsFavoritesByAid("8000"));
    // The copy put aside holds the old bytes unchanged. A missing copy reads as an empty text and
    // fails the comparison.
    EXPECT_EQ(kit::file::read(likedPath() + ".unreadable").value_or(""), "not a property list");

    // The zero byte is added as a separate char: inside a single literal it would end the text
    // when the std::string is built.
    kit::file::writeAtomically(floorsPath(), std::string("<plist><dict><key>1") + '\0' + "</key></dict></plist>");
    // No existence call comes before this one, unlike an insert; adding deals with the broken
    // store by itself.
    CommentFavorites::addCommentFavorites("12", Value::array({5}));
    EXPECT_EQ(CommentFavorites::getCommentFavoritesWithAid("12"), Value::array({5}));
    EXPECT_TRUE(kit::file::exists(floorsPath() + ".unreadable"));
}

// The limit itself counts as passed: a stamp 86340 s old (23 × 3600 + 59 × 60) keeps the likes,
// one exactly 86400 s old drops them.
TEST_F(ArticleStoresTest, TheDailyResetDropsLikesOnceADayHasPassed) {
    struct Case {
        const char* what;
        std::optional<double> stampAge;  // none: no stamp yet
        bool file;
        bool fileAfter;
        bool stampRenewed;
    };
    const Case cases[] = {
        {"first run", std::nullopt, true, true, true},
        {"23 h 59 min", 86340, true, true, false},
        {"a day", 86400, true, false, true},
        {"a week", 7 * 86400, true, false, true},
        // Renewed without a file, so the next day's first like is not dropped at once.
        {"a day, no file", 86400, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Ends the fixture gtest has set up and starts another, so each row runs like a test of
        // its own. The calls stay paired, as gtest's final TearDown closes the last one.
        TearDown();
        SetUp();
        auto& defaults = kit::UserDefaults::standard();
        // Read once and compared exactly with the stamp below, which works only while the clock
        // stands still during a row.
        const double now = kit::Clock::now();
        if (c.stampAge) defaults.set(ArticleFavorites::kResetTimeKey, kit::Date{now - *c.stampAge});
        if (c.file) like("8000");
        ArticleFavorites::resetDaily();
        EXPECT_EQ(kit::file::exists(likedPath()), c.fileAfter);
        const Value& stamp = defaults.get(ArticleFavorites::kResetTimeKey);
        ASSERT_TRUE(stamp.isDate());
        EXPECT_EQ(stamp.date().seconds == now, c.stampRenewed);
        // The defaults reached the disk.
        defaults.reload();
        EXPECT_TRUE(defaults.get(ArticleFavorites::kResetTimeKey).isDate());
    }
}

// The first reset finds a stamp three days old and no file, and renews the stamp. The like is then
// 60 s from it and stays. With the old stamp left in place the second reset would count 259260 s
// and drop the like.
TEST_F(ArticleStoresTest, AFreshLikeSurvivesTheNextPageAfterAResetWithoutFile) {
    auto& defaults = kit::UserDefaults::standard();
    defaults.set(ArticleFavorites::kResetTimeKey, kit::Date{kit::Clock::now() - 3 * 86400});
    ArticleFavorites::resetDaily();
    like("8000");
    kit::RunLoop::main().advance(60);
    ArticleFavorites::resetDaily();
    EXPECT_TRUE(ArticleFavorites::getArticleIsFavoritesByAid("8000"));
}

TEST_F(ArticleStoresTest, FloorListsAreKeptPerArticle) {
    EXPECT_EQ(CommentFavorites::getCommentFavoritesWithAid("12"), Value::array());
    CommentFavorites::insertCommentFavoritesWithArticleID("12", Value::array({1}));
    EXPECT_FALSE(kit::file::exists(floorsPath())) << "no insert without the existence call";

    ASSERT_TRUE(CommentFavorites::getCommentFavoritesPlistExist());
    CommentFavorites::insertCommentFavoritesWithArticleID("12", Value::array({1, 3}));
    CommentFavorites::insertCommentFavoritesWithArticleID("7", Value::array({2}));
    // Inserting replaces the whole list of that article: {1, 3} becomes {5}, while article 7 keeps
    // its own.
    CommentFavorites::insertCommentFavoritesWithArticleID("12", Value::array({5}));
    EXPECT_EQ(CommentFavorites::getCommentFavoritesWithAid("12"), Value::array({5}));
    EXPECT_EQ(CommentFavorites::getCommentFavoritesWithAid("7"), Value::array({2}));

    CommentFavorites::insertCommentFavoritesWithArticleID("9", Value::array());
    EXPECT_EQ(CommentFavorites::getCommentFavoritesWithAid("9"), Value::array());

    // Adding keeps the floors of earlier visits, each once.
    CommentFavorites::addCommentFavorites("12", Value::array({5, 6}));
    // Floor 5 is in both lists and appears once: {5} with {5, 6} gives {5, 6}.
    EXPECT_EQ(CommentFavorites::getCommentFavoritesWithAid("12"), Value::array({5, 6}));
    EXPECT_TRUE(CommentFavorites::removeCommentFavorites());
    EXPECT_EQ(CommentFavorites::getCommentFavoritesWithAid("12"), Value::array());
}

// Whole units are counted and the rest dropped, a month being 30 days: 31'103'999'999 ms is just
// under twelve of them and gives 11. From 360 days on there is no text at all.
TEST_F(ArticleStoresTest, AgeTextsEndAt360Days) {
    struct Case {
        std::int64_t ms;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {0, "0秒前"},
        {-1'500, "0秒前"},  // a server clock ahead of ours
        {59'999, "59秒前"},
        {60'000, "1分钟前"},
        {3'599'999, "59分钟前"},
        {3'600'000, "1小时前"},
        {86'399'999, "23小时前"},
        {86'400'000, "1天前"},
        {2'591'999'999, "29天前"},
        {2'592'000'000, "1个月前"},
        {31'103'999'999, "11个月前"},
        {31'104'000'000, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommentModel::ageText(c.ms), c.text) << c.ms;
    }
}

TEST_F(ArticleStoresTest, CommentRecordsReadTheServiceKeys) {
    struct Case {
        Value data;
        int index, refFloorNum, favourites, aid;
        std::string responseString, nickname;
        std::optional<std::string> time;
    };
    // Numbers may come as text or as numbers. A quoted floor gives "3楼 山路: " and its content, or
    // the deleted notice when the content is empty; floor 0 quotes nothing. A missing timeGap
    // counts as 0, and an array instead of a dictionary leaves the defaults.
    const Case cases[] = {
        {Value{{"floorNum", "12"}, {"favorites", 3}, {"aid", 8000}, {"nickname", "小鹿"}, {"timeGap", 60'000}},
         12, 0, 3, 8000, "", "小鹿", "1分钟前"},
        {Value{{"floorNum", 4}, {"refFloorNum", 3}, {"refNickname", "山路"}, {"refContent", ""}},
         4, 3, 0, 0, "3楼 山路: 该评论已被删除", "", "0秒前"},
        {Value{{"floorNum", 5}, {"refFloorNum", "3"}, {"refNickname", "山路"}, {"refContent", "写得好 100% +1"}},
         5, 3, 0, 0, "3楼 山路: 写得好 100% +1", "", "0秒前"},
        {Value{{"refFloorNum", 0}, {"nickname", nullptr}, {"timeGap", 31'104'000'000}}, 0, 0, 0, 0, "", "", std::nullopt},
        {Value::array({1, 2}), 0, 0, 0, 0, "", "", "0秒前"},
    };
    for (const Case& c : cases) {
        // The model changes the record it is given, so it gets a copy and the row keeps the
        // original for the check below.
        Value data = c.data;
        const CommentModel m(data);
        EXPECT_EQ(m.index, c.index);
        EXPECT_EQ(m.refFloorNum, c.refFloorNum);
        EXPECT_EQ(m.favourites, c.favourites);
        EXPECT_EQ(m.aid, c.aid);
        EXPECT_EQ(m.responseString, c.responseString);
        EXPECT_EQ(m.nickname, c.nickname);
        EXPECT_EQ(m.time, c.time);
        EXPECT_FALSE(m.isExpert);
        if (c.data.isDict()) {
            EXPECT_FALSE(data["nickname"].isNull() && c.data.has("nickname")) << "cleaned in place";
        }
    }
}

TEST_F(ArticleStoresTest, TheFloorCellSeesTheComment) {
    const CommentModel m(Value{{"icon", "a.jpg"}, {"floorNum", 2}, {"aid", 8000}, {"content", "赞😀"},
                               {"titleIcon", "t.png"}, {"title", "新手上路"}, {"timeGap", 31'200'000'000}});
    const ArticleComment::Shown s = m.shownComment();
    EXPECT_EQ(s.headUrl, "a.jpg");
    EXPECT_EQ(s.index, 2);
    EXPECT_EQ(s.aid, 8000);
    EXPECT_EQ(s.content, "赞😀");
    EXPECT_EQ(s.achiveIcon, "t.png");
    EXPECT_EQ(s.achiveTitle, "新手上路");
    // The gap is about 361 days, past the last age text; the cell gets an empty string where the
    // model has no value.
    EXPECT_EQ(s.time, "");
}

}  // namespace
}  // namespace client::news_test
