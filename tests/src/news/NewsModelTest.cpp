// The news item models, the short counts and the news store, as tables.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/foundation/Clock.h"
#include "kit/foundation/DateFormat.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/Plist.h"
#include "kit/foundation/Sandbox.h"
#include "src/news/NewsBannerModel.h"
#include "src/news/NewsLocalModel.h"
#include "src/news/NewsModel.h"
#include "src/news/NewsTag.h"
#include "src/news/ShortCount.h"
#include "tests/support/FoundationFixture.h"

namespace client::news_test {
namespace {

using kit::Value;

// The store tests write files under the sandbox's documents and move the manual clock, so each one
// relies on beginning with no stored file and a clock it may set. The model tests need only the
// clock, which dates items that carry no date of their own.
class NewsModelTest : public kit::testsupport::FoundationTest {
protected:
    // Reads the same clock the fixture controls, so the expected fallback date can't drift from
    // the tested one unless midnight passes on a running clock.
    static std::string today() { return kit::DateFormat::format(kit::Clock::now(), "MM-dd"); }
    // Stores the configuration with its switch on. Until a test calls this, a written channel list
    // is replaced by the single default channel; afterwards the given list is kept.
    static void release() {
        kit::plist::writeFile(kit::Sandbox::documentPath("commonConfig.plist"), Value{{"live_show_switch", "1"}});
    }
};

TEST_F(NewsModelTest, ItemsReadTheirPicturesCountsAndDates) {
    // The first section has a null content on purpose: it must still count as a picture, which is
    // why the row using only these sections expects three images and "a" as the small picture.
    Value sections = Value::array({Value{{"image", "a"}, {"content", nullptr}}, Value{{"image", "b"}}, Value{{"image", "c"}}});
    // An empty date in a row means the exact day is not compared, only its length.
    struct Case {
        Value item;
        int type;
        std::string imageMin, imageMax, date;
        int readCount, layout;
        std::size_t images;
    };
    // The rows also fix which key wins: readCountFront 0 beats readCount 9, because being present
    // is enough, and sectionImages "x", "y" beat the three sections, giving two images. A count of
    // "12abc" is read up to its first non-digit, as 12. A full createtime is cut to month and day,
    // and a createtime of 0 is the first day of the epoch, "01-01".
    const std::vector<Case> cases{
        // A null original is an empty text, not the banner's picture.
        {Value{{"imageOriginal", nullptr}, {"bannerOriginal", "b.jpg"}, {"imageMin", "m"}}, 0, "m", "", today(), 0, 0, 0},
        {Value{{"bannerOriginal", "b.jpg"}, {"readCountFront", 0}, {"readCount", 9}}, 0, "", "b.jpg", today(), 0, 0, 0},
        {Value{{"sections", sections}, {"type", 2}, {"layout", 3}}, 0, "a", "", today(), 0, 1, 3},
        {Value{{"sections", sections}, {"sectionImages", Value::array({"x", "y"})}}, 0, "x", "", today(), 0, 0, 2},
        {Value{{"createtime", "12-01"}, {"readCount", "12abc"}}, 2, "", "", "12-01", 12, 0, 0},
        {Value{{"createtime", "2016-12-01 08:30:00"}}, 2, "", "", "12-01", 0, 0, 0},
        {Value{{"createtime", 0}}, 1, "", "", "01-01", 0, 0, 0},
        // Ages far past any calendar, and negative ones, still give a date.
        {Value{{"timeGap", std::int64_t(9'000'000'000'000'000'000)}}, 0, "", "", "", 0, 0, 0},
        {Value{{"timeGap", -86'400'000}, {"sectionImages", "no"}}, 0, "", "", "", 0, 0, 0},
    };
    for (const Case& c : cases) {
        NewsModel m(c.item, c.type);
        SCOPED_TRACE(c.item.description());
        EXPECT_EQ(m.imageMinUrl, c.imageMin);
        EXPECT_EQ(m.imageMaxUrl, c.imageMax);
        if (!c.date.empty()) {
            EXPECT_EQ(m.timeGap, c.date);
        }
        // Month, dash and day make five characters, so this holds for the extreme ages too, whose
        // exact day is left open.
        EXPECT_EQ(m.timeGap.size(), 5u);
        EXPECT_EQ(m.readCount, c.readCount);
        EXPECT_EQ(m.layoutType, c.layout);
        EXPECT_EQ(m.imagesData.size(), c.images);
        // Fails only when the key is present and null. A missing key passes, so the first row
        // proves that a null in the item is replaced in the kept dictionary.
        EXPECT_FALSE(m.dataDic.get("imageOriginal").isNull() && m.dataDic.has("imageOriginal"));
    }
    // Not a dictionary at all: an empty item.
    EXPECT_EQ(NewsModel(Value("text")).articleID, 0);
}

TEST_F(NewsModelTest, BannersTellTheirAge) {
    // Gaps are in milliseconds and the unit count is cut, not rounded: 59'999 is still 59 seconds
    // and 60'000 is the first minute. A month is 30 days, 2'592'000'000 ms, and from twelve of
    // those, 31'104'000'000 ms, the text is empty. Missing and negative gaps both read as zero
    // seconds.
    const std::vector<std::pair<Value, std::string>> cases{
        {Value(59'999), "59秒前"},       {Value(60'000), "1分钟前"},  {Value(3'600'000), "1小时前"},
        {Value(86'400'000), "1天前"},     {Value(2'592'000'000), "1个月前"},
        {Value(std::int64_t(31'104'000'000)), ""}, {Value(), "0秒前"}, {Value(-5000), "0秒前"},
    };
    for (const auto& [gap, text] : cases) {
        Value entry{{"title", "t"}, {"type", 3}, {"bizId", "31"}, {"uid", 20017}};
        // The null row leaves the key out entirely, so it tests a missing gap rather than a stored
        // null.
        if (!gap.isNull()) entry["timeGap"] = gap;
        NewsBannerModel m(entry);
        EXPECT_EQ(m.timeGap, text) << gap.description();
        // The service may send ids as text or as numbers: the text "31" becomes a number here, and
        // the number 20017 becomes text below.
        EXPECT_EQ(m.articleID, 31);
        EXPECT_EQ(m.uid, "20017");
    }
}

TEST_F(NewsModelTest, ChannelsAreFixedOnlyWithIsDefaultOne) {
    // Text and number forms of 1 must behave alike; a 2 or a missing key leaves the channel
    // changeable.
    EXPECT_FALSE(NewsTag(Value{{"isDefault", "1"}}).canModify);
    EXPECT_FALSE(NewsTag(Value{{"isDefault", 1}}).canModify);
    EXPECT_TRUE(NewsTag(Value{{"isDefault", 2}}).canModify);
    EXPECT_TRUE(NewsTag(Value{{"id", "41"}}).canModify);
    EXPECT_EQ(NewsTag(Value{{"id", "41"}}).tagID, 41);
}

TEST_F(NewsModelTest, ShortCountsNeverShrink) {
    // From 1000 the unit is k, and from ten thousand it is w: 12'345 is 1.2w, and 123'456 drops
    // its decimals to 12w. 995'000 would round up to 100, yet 99w is expected, and that stays the
    // ceiling for larger counts. Negative counts are printed as they are.
    const std::vector<std::pair<std::int64_t, std::string>> cases{
        {0, "0"},        {999, "999"},       {1000, "1.0k"},     {12'345, "1.2w"},       {123'456, "12w"},
        {994'999, "99w"}, {995'000, "99w"},  {999'999, "99w"},   {1'000'000, "99w"},     {-3, "-3"},
        {std::int64_t(1) << 40, "99w"},
    };
    for (const auto& [count, text] : cases) EXPECT_EQ(shortCountText(count), text) << count;
}

TEST_F(NewsModelTest, TheChannelFileStartsWithTheDefaultsAndKeepsTheFlag) {
    // Before the first write the list is null, not an empty array, so callers can tell "never
    // stored" from "no channels".
    EXPECT_TRUE(NewsLocalModel::getLocalNewsTag().isNull());
    EXPECT_FALSE(NewsLocalModel::getTagIsUpdate());
    // Before the service's configuration was ever stored: the single 原创.
    NewsLocalModel::writeLocalTagData(Value::array({Value{{"tag", "新能源"}, {"id", 41}}}));
    // Comparing descriptions checks the order, keys and values of the stored list in one go.
    EXPECT_EQ(NewsLocalModel::getLocalNewsTag().description(),
              Value::array({Value{{"tag", "原创"}, {"id", 35}, {"isDefault", 1}}}).description());
    // Storing the channels also raised the update flag, which was false at the start.
    EXPECT_TRUE(NewsLocalModel::getTagIsUpdate());
    // With the switch still off, any list stores the defaults.
    NewsLocalModel::writeLocalTagData(Value::array({Value{{"tag", "新能源"}, {"id", 41}}}));
    EXPECT_EQ(NewsLocalModel::getLocalNewsTag().size(), 1u);

    release();
    NewsLocalModel::writeLocalTagData(Value());
    EXPECT_EQ(NewsLocalModel::getLocalNewsTag().size(), 1u);
    // The null isDefault must not keep the list from being stored; the next check reads the new
    // channel back.
    NewsLocalModel::writeLocalTagData(Value::array({Value{{"tag", "新能源"}, {"id", 41}, {"isDefault", nullptr}}}));
    EXPECT_EQ(NewsLocalModel::getLocalNewsTag().at(0).get("tag").stringValue(), "新能源");
    NewsLocalModel::writeTagUpdate(0);
    EXPECT_FALSE(NewsLocalModel::getTagIsUpdate());
    // Reads the file itself, because the flag is passed as a number but kept as the text "0".
    EXPECT_EQ(kit::plist::readDict(kit::Sandbox::documentPath("newsTag.plist")).get("update"), Value("0"));
    NewsLocalModel::writeTagUpdate(1);
    EXPECT_TRUE(NewsLocalModel::getTagIsUpdate());
    // The built-in channels do not depend on what was stored: the file holds one channel at this
    // point.
    EXPECT_EQ(NewsLocalModel::getUnReleasedTag().size(), 7u);
}

TEST_F(NewsModelTest, AStoreFileThatIsNoDictionaryIsLeftAlone) {
    // Each store file gets an array where the store expects a dictionary, so the calls below all
    // meet a root of the wrong type.
    for (const char* name : {"newsTag.plist", "news.txt", "newsHistory.plist"}) {
        kit::plist::writeFile(kit::Sandbox::documentPath(name), Value::array({1, 2}));
    }
    // Every writer runs once before any reader. Had one of them replaced its file with a fresh
    // dictionary, the matching read below would no longer be null.
    NewsLocalModel::writeLocalTagData(Value::array());
    NewsLocalModel::writeTagUpdate(0);
    NewsLocalModel::writeNewsOfTag(39, Value{{"newsList", Value::array({Value{{"id", 1}}})}});
    NewsLocalModel::writeLocalNewshistoryID(1, "t");
    NewsLocalModel::deleteHistoryRead();
    EXPECT_TRUE(NewsLocalModel::getLocalNewsTag().isNull());
    EXPECT_TRUE(NewsLocalModel::getNewsOfTag(39).isNull());
    EXPECT_TRUE(NewsLocalModel::getNewsReadHistory().isNull());
    EXPECT_TRUE(NewsLocalModel::needRefreshOfTag(39));
}

TEST_F(NewsModelTest, PageOneIsCachedWithNestedNullsCleanedAndGoesStaleAfterEightMinutes) {
    // A channel with no cached page counts as stale.
    EXPECT_TRUE(NewsLocalModel::needRefreshOfTag(39));
    const Value item{{"id", 1}, {"title", nullptr}, {"refIconTags", Value::array({Value{{"icon", nullptr}}, nullptr})}};
    NewsLocalModel::writeNewsOfTag(39, Value{{"newsList", Value::array({item, "odd"})}, {"banners", "not a list"}});
    const Value entry = NewsLocalModel::getNewsOfTag(39);
    ASSERT_TRUE(entry.isDict());
    // The inner null becomes an empty text instead of being dropped, so the elements after it
    // would keep their index.
    EXPECT_EQ(entry.get("data").get("newsList").at(0).get("refIconTags").at(1), Value(""));
    EXPECT_EQ(entry.get("data").get("banners"), Value::array());
    EXPECT_FALSE(NewsLocalModel::needRefreshOfTag(39));
    // The limit itself is still fresh: at 480 seconds no refresh is due, at 481 it is.
    kit::Clock::setManualTime(kit::Clock::now() + 480);
    EXPECT_FALSE(NewsLocalModel::needRefreshOfTag(39));
    kit::Clock::setManualTime(kit::Clock::now() + 1);
    EXPECT_TRUE(NewsLocalModel::needRefreshOfTag(39));
    // Even an empty page renews the stored time.
    NewsLocalModel::writeNewsOfTag(39, Value{{"newsList", Value::array()}});
    EXPECT_FALSE(NewsLocalModel::needRefreshOfTag(39));
    // The second write replaced channel 39's entry, so the file still has one key.
    EXPECT_EQ(kit::plist::readDict(kit::Sandbox::documentPath("news.txt")).size(), 1u);
}

TEST_F(NewsModelTest, ReadHistoryKeepsOneEntryPerArticleForADay) {
    // Kept because the manual clock is set to absolute times, all counted from here.
    const double start = kit::Clock::now();
    NewsLocalModel::writeLocalNewshistoryID(7, "旧");
    kit::Clock::setManualTime(start + 2);
    NewsLocalModel::writeLocalNewshistoryID(8, "新");
    NewsLocalModel::writeLocalNewshistoryID(7, "旧");
    Value history = NewsLocalModel::getNewsReadHistory();
    EXPECT_EQ(history.size(), 3u);  // two articles and "updateTime"
    // Reading article 7 again moved its date from start to start + 2 without adding an entry.
    EXPECT_EQ(history.get("7").get("date").date().seconds, start + 2);
    // Article 9 is written 86'399 seconds after the other two. Two seconds later 7 and 8 are
    // 86'401 seconds old, just over a day, while 9 is 2 seconds old and stays.
    kit::Clock::setManualTime(start + 2 + 86'399);
    NewsLocalModel::writeLocalNewshistoryID(9, "");
    kit::Clock::setManualTime(start + 2 + 86'401);
    NewsLocalModel::deleteHistoryRead();
    history = NewsLocalModel::getNewsReadHistory();
    EXPECT_FALSE(history.has("7"));
    EXPECT_FALSE(history.has("8"));
    EXPECT_TRUE(history.has("9"));
    EXPECT_TRUE(history.has("updateTime"));
}

}  // namespace
}  // namespace client::news_test
