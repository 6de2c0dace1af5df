// The post models as tables of cases: the relative age, the fine and pinned
// marks by board and topic, the car mentions and the topic opening, the
// board tags, and replies that are short, null or malformed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/foundation/Json.h"
#include "src/posts/DiscussPost.h"
#include "src/posts/PostTag.h"
#include "tests/support/FoundationFixture.h"

namespace client {
namespace post_model_test {

// A text that does not parse marks the test as failed but does not stop it; the caller goes on
// with a null value.
kit::Value json(const std::string& text) {
    auto v = kit::json::parse(text);
    EXPECT_TRUE(v) << text;
    return v.value_or(kit::Value());
}

class PostModelTest : public kit::testsupport::FoundationTest {};

// Each unit is rounded down, and the rows sit on both sides of the limits. A month is 30 days, so
// 2,592,000,000 ms is the first value to read as a month. From twelve such months, 360 days or
// 31,104,000,000 ms, the text is empty.
TEST_F(PostModelTest, RelativeAgeByMilliseconds) {
    const struct {
        kit::Value gap;
        std::string expected;
    } cases[] = {
        {59'999, "59秒前"},        {60'000, "1分钟前"},           {3'600'000, "1小时前"},
        {86'400'000, "1天前"},      {2'591'999'999LL, "29天前"},   {2'592'000'000LL, "1个月前"},
        {31'103'999'999LL, "11个月前"}, {31'104'000'000LL, ""},     {kit::Value(), "0秒前"},
        {"", "0秒前"},              {"120000", "2分钟前"},          {nullptr, "0秒前"},
    };
    for (const auto& c : cases) {
        kit::Value d = kit::Value::dict();
        // A null gap that should read as zero seconds is not stored at all, so such a row tests a
        // missing key. An explicit JSON null is tested after the loop.
        if (!c.gap.isNull() || c.expected != "0秒前") d["time_gap"] = c.gap;
        EXPECT_EQ(DiscussPost(d).time, c.expected) << c.gap.description();
    }
    // A null "time_gap" becomes an empty text in the kept dictionary.
    DiscussPost nulls(json(R"({"time_gap": null, "nickname": null})"));
    EXPECT_EQ(nulls.dataSource["time_gap"], kit::Value(""));
    EXPECT_EQ(nulls.nickname, "");
}

TEST_F(PostModelTest, FineAndPinnedMarksFollowTheBoardAndTheTopic) {
    const struct {
        const char* why;
        const char* post;
        // Handed to DiscussPost as its second argument and matched against each tag's postTagId; 0
        // stands for no board. In the first two rows the same post loses its fine mark on board 12
        // and keeps it on 0.
        std::int64_t board;
        bool fine;
        bool pinned;
    } cases[] = {
        {"a board's own tag overrules isFine",
         R"({"isFine":1,"postRefTags":[{"display":1,"postTagId":12,"isFine":0}]})", 12, false, false},
        {"outside a board isFine stands", R"({"isFine":1,"postRefTags":[{"display":1,"postTagId":12,"isFine":0}]})", 0,
         true, false},
        {"a topic post is fine when any shown tag is",
         R"({"isFine":0,"postThemeId":3,"postRefTags":[{"display":1,"postTagId":1,"isFine":0},
            {"display":1,"postTagId":2,"isFine":1},{"display":1,"postTagId":4,"isFine":0}]})",
         0, true, false},
        {"isThemeTop replaces isTop in a topic", R"({"isTop":1,"postThemeId":5,"isThemeTop":0})", 0, false, false},
        {"the board's tag pins even so", R"({"isTop":1,"postThemeId":5,"isThemeTop":0,
            "postRefTags":[{"display":1,"postTagId":8,"isTop":1}]})", 8, false, true},
        {"a hidden tag is not consulted", R"({"isFine":1,"isTop":1,
            "postRefTags":[{"display":0,"postTagId":12,"isFine":0,"isTop":0}]})", 12, true, true},
        {"numbers as text", R"({"isFine":"1","isTop":"0","postRefTags":[{"display":"1","postTagId":"12","isTop":"1"}]})",
         12, false, true},
    };
    for (const auto& c : cases) {
        DiscussPost p(json(c.post), c.board);
        EXPECT_EQ(p.isGoodPost, c.fine) << c.why;
        EXPECT_EQ(p.isTopPost, c.pinned) << c.why;
    }
    // The hidden tag comes first on purpose: both the size and the name at index 0 would be wrong
    // if it were kept.
    DiscussPost hidden(json(R"({"postRefTags":[{"display":0,"postTagName":"隐藏"},{"display":1,"postTagName":"自驾游记"}]})"));
    ASSERT_EQ(hidden.postTags.size(), 1u);
    EXPECT_EQ(hidden.postTags[0].tagName, "自驾游记");
}

// Positions in postRefCars count from the end of the topic opening, while the ranges kept count
// from the start of the content. In the first case "#自驾游#" takes five characters, so cstart 1
// becomes 6, where the @ stands.
TEST_F(PostModelTest, CarMentionsAreShiftedKeptOrDropped) {
    struct Case {
        const char* why;
        const char* post;
        std::vector<kit::TextRange> ranges;
        std::string content;
    };
    // A range may end at most one character past the content. "看@澜岳 S" has six characters and the
    // mention ends at 1 + 6 = 7, so one blank is added to make it fit. In "看@澜岳", with four
    // characters, 1 + 9 = 10 is too far and is dropped, while the textual "2" and "2" end exactly
    // at 4 and stay.
    const Case cases[] = {
        {"a topic opening of three characters shifts by 5",
         R"({"postThemeId":7,"content":"#自驾游#看@澜岳 S5真好","postRefCars":[{"cid":2001,"type":1,"cstart":1,"clength":6}]})",
         {{6, 6}}, "#自驾游#看@澜岳 S5真好"},
        {"no topic keeps the positions", R"({"content":"看@澜岳 S5","postRefCars":[{"cstart":1,"clength":6}]})",
         {{1, 6}}, "看@澜岳 S5"},
        {"one past the end: a blank is added", R"({"content":"看@澜岳 S","postRefCars":[{"cstart":1,"clength":6}]})",
         {{1, 6}}, "看@澜岳 S "},
        {"further out, length 0 or before the start: dropped",
         R"({"content":"看@澜岳","postRefCars":[{"cstart":1,"clength":9},{"cstart":0,"clength":0},
            {"cstart":-3,"clength":5},{"cstart":"2","clength":"2"},{"cstart":-1,"clength":-1}]})",
         {{2, 2}}, "看@澜岳"},
        {"a start so large it wraps is dropped",
         R"({"content":"看@澜岳","postRefCars":[{"cstart":9223372036854775807,"clength":9223372036854775807}]})", {},
         "看@澜岳"},
        {"a topic post without any # shifts nothing", R"({"postThemeId":7,"content":"看@澜岳","postRefCars":[{"cstart":1,"clength":3}]})",
         {{1, 3}}, "看@澜岳"},
        {"not a list", R"({"content":"看","postRefCars":"1,2"})", {}, "看"},
    };
    for (const auto& c : cases) {
        DiscussPost p(json(c.post));
        std::vector<kit::TextRange> ranges;
        for (const auto& car : p.asoCars) ranges.push_back(car.range);
        EXPECT_EQ(ranges, c.ranges) << c.why;
        EXPECT_EQ(p.content, c.content) << c.why;
    }
    DiscussPost named(json(R"({"postThemeId":7,"content":"#自驾游#看@澜岳 S5","postRefCars":[{"cid":2001,"type":1,"cstart":1,"clength":6}]})"));
    ASSERT_EQ(named.asoCars.size(), 1u);
    // The range covers six characters including the @, but the name is returned without it.
    EXPECT_EQ(named.asoCars[0].nameIn(named.content), "澜岳 S5");
    EXPECT_EQ(named.asoCars[0].carID, 2001);
    EXPECT_EQ(named.asoCars[0].carType, 1);
}

// Index i must mean the same picture in all three lists, so a missing address, or an entry that is
// not a dictionary, is filled with an empty text instead of being skipped. A postImages value that
// is not a list gives three empty lists.
TEST_F(PostModelTest, PicturesStayParallel) {
    const struct {
        const char* post;
        std::vector<std::string> images, mids, origins;
    } cases[] = {
        {R"({})", {}, {}, {}},
        {R"({"postImages":"http://a/1.jpg"})", {}, {}, {}},
        {R"({"postImages":{"image":"x"}})", {}, {}, {}},
        {R"({"postImages":[{"image":"s1","imageMid":"m1","imageOriginal":"o1"},{"imageMid":"m2"},7,null]})",
         {"s1", "", "", ""}, {"m1", "m2", "", ""}, {"o1", "", "", ""}},
    };
    for (const auto& c : cases) {
        DiscussPost p(json(c.post));
        EXPECT_EQ(p.images, c.images) << c.post;
        EXPECT_EQ(p.midImages, c.mids) << c.post;
        EXPECT_EQ(p.originImages, c.origins) << c.post;
    }
}

// The content is 10,001 characters long with its only # at the end. Unshifted, the mention would
// end at 9995 + 6 = 10,001 and just fit; shifted by the opening it starts at 19,996 and is
// dropped. So the empty list shows that the shift took place.
TEST_F(PostModelTest, LongTextsAndStrangeValuesReadSafely) {
    std::string text(10'000, 'a');
    text += "#";
    kit::Value d = json(R"({"postThemeId":1,"postRefCars":[{"cstart":9995,"clength":6}],"recommend":1})");
    d["content"] = text;
    d["postTagRecommend"] = kit::Value::array({1, 2});
    DiscussPost p(d);
    EXPECT_TRUE(p.asoCars.empty()) << "the opening is the whole text, so the mention lies past it";
    EXPECT_EQ(p.recommendTag.tagName, "");
    // A value that is not a dictionary still gives a usable post: id 0 and a dictionary in
    // dataSource, so later lookups by key work.
    DiscussPost notDict(kit::Value("text"));
    EXPECT_EQ(notDict.postID, 0);
    EXPECT_TRUE(notDict.dataSource.isDict());
}

// The three ways to build a tag read different keys: a post's own tags use postTagName and
// postTagId, the hot plate entries use tag and id. Only the hot plate form is shown to keep its
// source dictionary, which is how "members" can still be read. Focus is set by 1, as a number or
// as text, and not by 2.
TEST_F(PostModelTest, BoardTagsFromEachKindOfEntry) {
    PostTag fromPost = PostTag::initWithData(
        json(R"({"display":"1","postTagName":"自驾游记","postTagId":"103","isTop":1,"isFine":0,"postTagColor":"#2BBF7A"})"));
    EXPECT_TRUE(fromPost.isDisplay);
    EXPECT_EQ(fromPost.tagID, 103);
    EXPECT_TRUE(fromPost.isTagTop);
    EXPECT_FALSE(fromPost.isTagFine);
    EXPECT_TRUE(fromPost.dataDic.isNull());
    EXPECT_FALSE(PostTag::initWithSimpleData(json(R"({"focus":2})")).isFocused);
    EXPECT_TRUE(PostTag::initWithSimpleData(json(R"({"focus":"1"})")).isFocused);
    EXPECT_EQ(PostTag::initWithSimpleData(json(R"({"id":""})")).tagID, 0);
    PostTag hot = PostTag::initWithHotPlateData(json(R"({"tag":"改装天地","id":104,"tagIcon":"i.png","members":9})"));
    EXPECT_EQ(hot.dataDic["members"], kit::Value(9));
    EXPECT_EQ(hot.tagBgImage, "i.png");
    // The recommended tag arrives with the keys tag and id, unlike the entries in postRefTags.
    DiscussPost recommended(json(R"({"postTagRecommend":{"tag":"改装天地","id":104,"tagColor":"#9B59B6"}})"));
    EXPECT_EQ(recommended.recommendTag.tagName, "改装天地");
    EXPECT_EQ(recommended.recommendTag.tagID, 104);
}

}  // namespace post_model_test
}  // namespace client
