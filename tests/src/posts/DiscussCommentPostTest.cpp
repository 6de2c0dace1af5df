// The floor model's three readings as tables: quote lines (deleted, without a
// nickname, numbered 0), quoted and own pictures, car mentions at the text's
// end, ages of live comments and rows that are null or malformed.

#include <gtest/gtest.h>

#include <string>

#include "kit/foundation/Json.h"
#include "src/posts/DiscussCommentPost.h"
#include "tests/support/FoundationFixture.h"

namespace client {
namespace discuss_comment_post_test {

// A parse failure is reported with its text but does not stop the test: the case goes on with a
// default value.
kit::Value json(const std::string& text) {
    auto v = kit::json::parse(text);
    EXPECT_TRUE(v) << text;
    return v.value_or(kit::Value());
}

enum class Kind { Floor, Notice, Live };

// Lets one table mix the three readings, since the kind alone decides which initialiser gets the
// row.
DiscussCommentPost make(Kind kind, const std::string& row) {
    switch (kind) {
        case Kind::Floor: return DiscussCommentPost::initWithData(json(row));
        case Kind::Notice: return DiscussCommentPost::initWithDiscussMsgData(json(row));
        case Kind::Live: return DiscussCommentPost::initWithLiveCommentData(json(row));
    }
    // Reached only by a value outside the enumerators, as the cases above all return.
    return {};
}

class DiscussCommentPostTest : public kit::testsupport::FoundationTest {};

TEST_F(DiscussCommentPostTest, QuoteLines) {
    // The readings spell their keys differently: qIndex for a floor, q_index for a notice, qindex
    // for a live comment. A qDisplay of 0 swaps the quoted text for a deletion notice, worded
    // differently for floors and notices, while a live comment ignores it. A number of 0 or null
    // gives no line even when there is content, and a missing nickname leaves its blank standing,
    // as in "3楼 : ok".
    const struct {
        Kind kind;
        const char* row;
        const char* line;
    } cases[] = {
        {Kind::Floor, R"({"qIndex":3,"qNickname":"A","qContent":"ok","qDisplay":1})", "3楼 A: ok"},
        {Kind::Floor, R"({"qIndex":3,"qNickname":"A","qContent":"ok","qDisplay":0})", "3楼 A: 该回复已被删除"},
        {Kind::Floor, R"({"qIndex":"3","qContent":"ok","qDisplay":"1"})", "3楼 : ok"},
        {Kind::Floor, R"({"qIndex":0,"qNickname":"A","qContent":"ok","qDisplay":1})", ""},
        {Kind::Floor, R"({"qIndex":null,"qContent":"ok","qDisplay":1})", ""},
        {Kind::Notice, R"({"q_index":3,"q_nickname":"A","q_content":"ok","qDisplay":0})", "3楼 A: 该评论已被删除"},
        {Kind::Notice, R"({"q_index":3,"q_content":"ok","qDisplay":1})", "3楼 : ok"},
        {Kind::Live, R"({"qindex":3,"qnickname":"A","qcontent":"ok","qDisplay":0})", "3楼 A: ok"},
        {Kind::Live, R"({"qindex":3,"qcontent":"ok"})", "3楼 : ok"},
    };
    for (const auto& c : cases) EXPECT_EQ(make(c.kind, c.row).responseString, c.line) << c.row;
}

TEST_F(DiscussCommentPostTest, PicturesStayParallelAndQuotesKeepFour) {
    // The third entry lacks its middle and original sizes and the fourth is no dictionary, so both
    // kinds of gap sit between good entries.
    const std::string six = R"([{"image":"s0","imageMid":"m0","imageOriginal":"o0"},{"image":"s1","imageMid":"m1",
        "imageOriginal":"o1"},{"image":"s2"},"not a dictionary",{"image":"s4","imageMid":"m4","imageOriginal":"o4"},
        {"image":"s5","imageMid":"m5","imageOriginal":"o5"}])";
    auto floor = make(Kind::Floor, R"({"qIndex":2,"qDisplay":1,"postFollowImages":)" + six +
                                       R"(,"qPostFollowImages":)" + six + "}");
    // The three lists are read by the same index, so a gap must hold its place as an empty string.
    // If it were skipped, "o5" would move from index 5 to a lower one and belong to another
    // picture.
    EXPECT_EQ(floor.images.size(), 6u);
    EXPECT_EQ(floor.midImages.size(), 6u);
    EXPECT_EQ(floor.originImages.size(), 6u);
    EXPECT_EQ(floor.midImages[2], "");
    EXPECT_EQ(floor.originImages[5], "o5");
    // The limit of four counts entries, not usable pictures: the malformed fourth takes a place as
    // "" and "s4" does not move up.
    EXPECT_EQ(floor.qImages, (std::vector<std::string>{"s0", "s1", "s2", ""}));
    EXPECT_EQ(floor.qMidImages.size(), 4u);
    EXPECT_EQ(floor.qOriginImages.size(), 4u);

    // A deleted quote shows no pictures; lists that are no lists are ignored.
    auto deleted = make(Kind::Floor, R"({"qIndex":2,"qDisplay":0,"qPostFollowImages":)" + six + "}");
    EXPECT_TRUE(deleted.qImages.empty());
    auto odd = make(Kind::Notice, R"({"postFollowImages":"s0","qPostFollowImages":{"image":"x"},"qDisplay":1})");
    EXPECT_TRUE(odd.images.empty());
    EXPECT_TRUE(odd.qImages.empty());
    // A live comment reads no pictures at all.
    EXPECT_TRUE(make(Kind::Live, R"({"postFollowImages":)" + six + "}").images.empty());
}

TEST_F(DiscussCommentPostTest, CarMentionsAtTheTextsEnd) {
    // Start plus length is held against the four characters of "abcd": 0 + 4 = 4 fits as it
    // stands, while 2 + 4 = 6 is dropped. A zero length or a negative start is dropped too, and a
    // dropped mention leaves the text unchanged.
    const struct {
        const char* mention;
        std::string content;
        std::size_t kept;
    } cases[] = {
        {R"({"cstart":1,"clength":4,"cid":9})", "abcd ", 1},  // ends one past the text: a blank is appended
        {R"({"cstart":2,"clength":4})", "abcd", 0},
        {R"({"cstart":1,"clength":0})", "abcd", 0},
        {R"({"cstart":0,"clength":4})", "abcd", 1},
        {R"({"cstart":-1,"clength":3})", "abcd", 0},
    };
    for (const auto& c : cases) {
        auto floor = make(Kind::Floor, std::string(R"({"content":"abcd","postRefCars":[)") + c.mention + "]}");
        EXPECT_EQ(floor.content, c.content) << c.mention;
        EXPECT_EQ(floor.asoCars.size(), c.kept) << c.mention;
    }
    EXPECT_TRUE(make(Kind::Floor, R"({"content":"abcd","postRefCars":"x"})").asoCars.empty());
    // The mention is well formed and would fit the text, yet a notice keeps no cars.
    EXPECT_TRUE(make(Kind::Notice, R"({"pf_content":"abcd","postRefCars":[{"cstart":0,"clength":2}]})")
                    .asoCars.empty());
}

TEST_F(DiscussCommentPostTest, LiveCommentAges) {
    // Gaps are in milliseconds and round down: 59,999 is still 59 seconds. A month counts as 30
    // days, so 2,592,000,000 is the first gap to read as one month, and 31,103,999,999 is one
    // millisecond short of twelve.
    const struct {
        kit::Value gap;
        const char* time;
    } cases[] = {
        {59'999, "59秒前"},        {60'000, "1分钟前"},
        {86'400'000, "1天前"},     {2'592'000'000LL, "1个月前"},
        {31'103'999'999LL, "11个月前"},
        {31'200'000'000LL, "2分钟前"},  // past eleven months: the row's "time_gap" stands
    };
    for (const auto& c : cases) {
        kit::Value row = kit::Value::dict();
        row["timeGap"] = c.gap;
        // Set in all cases, so a row shows which key was used: 120,000 reads as two minutes, an
        // age that no "timeGap" here would give.
        row["time_gap"] = 120'000;
        EXPECT_EQ(DiscussCommentPost::initWithLiveCommentData(row).time, c.time) << c.gap.description();
    }
}

TEST_F(DiscussCommentPostTest, FieldsOfAFloorRowAndOfBadRows) {
    // Numbers come both bare and as strings, as with favourites "12" and the two verify states,
    // and both forms must read alike.
    auto floor = make(Kind::Floor, R"({"icon":"h","nickname":"老王","car_type":"宝骏 510","favourites":"12",
        "pid":77,"index":3,"content":"好车","uid":"u9","f_verify_status":1,"e_verify_status":"1","role":2,
        "qVoice":"v.amr","anonymous":1,"titleIcon":"t.png","title":"老司机","voice":"a.amr","vlength":9})");
    EXPECT_EQ(floor.favourites, 12);
    EXPECT_EQ(floor.postID, 77);
    EXPECT_EQ(floor.index, 3);
    EXPECT_TRUE(floor.isCarfriend);
    EXPECT_TRUE(floor.isExpert);
    EXPECT_EQ(floor.managerType, 2);
    EXPECT_TRUE(floor.hasVoice);
    EXPECT_TRUE(floor.isAnonymous);
    // The row has no display key at all, so a floor counts as shown unless told otherwise.
    EXPECT_TRUE(floor.isDisplay);
    EXPECT_EQ(floor.achiveTitle, "老司机");
    EXPECT_EQ(floor.dataSource["voice"], kit::Value("a.amr"));

    // A status other than 1 does not make an expert, and an empty voice name does not count as a
    // voice.
    EXPECT_FALSE(make(Kind::Floor, R"({"e_verify_status":2,"qVoice":""})").isExpert);
    EXPECT_FALSE(make(Kind::Floor, R"({"qVoice":""})").hasVoice);
    // A live comment does not take over the post ID, even when the row has one.
    EXPECT_EQ(make(Kind::Live, R"({"pid":77,"qindex":1})").postID, 0);

    // The first three parse well but are no dictionaries; the last is one whose fields are null or
    // of the wrong type. All must end in the same defaults, and "x" as a quote number acts like 0,
    // so no quote line appears.
    for (const char* bad : {R"([1,2])", "null", R"("text")",
                            R"({"index":null,"nickname":null,"postFollowImages":null,"qIndex":"x"})"}) {
        auto p = make(Kind::Floor, bad);
        EXPECT_EQ(p.index, 0) << bad;
        EXPECT_EQ(p.nickname, "") << bad;
        EXPECT_TRUE(p.images.empty()) << bad;
        EXPECT_EQ(p.responseString, "") << bad;
    }
}

}  // namespace discuss_comment_post_test
}  // namespace client
