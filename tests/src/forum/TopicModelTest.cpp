// The topic, prize and ranking models read from reply dictionaries.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/foundation/Value.h"
#include "src/forum/TopicRankModel.h"
#include "src/posts/TopicModel.h"
#include "tests/support/FoundationFixture.h"

namespace client {
namespace topic_models {

using kit::Value;

// Builds the topic and ranking models from small dictionaries and checks what becomes of numbers
// sent as text, nulls, absent keys and values of the wrong kind. The tests are mainly tables of
// cases, each case making its own dictionary and model, so none depends on the one before. Only
// the end time is compared with a clock, the one the fixture sets.
class TopicModelTest : public kit::testsupport::FoundationTest {};

TEST_F(TopicModelTest, FlagsHoldOnlyForExactlyOne) {
    struct Case {
        Value value;
        bool expected;
    };
    // The number 1 and the text "1" both set a flag. Other non-zero numbers and words do not, so 2
    // and "yes" count as false.
    for (const Case& c : std::vector<Case>{{Value(1), true}, {Value("1"), true}, {Value(2), false},
                                            {Value(), false}, {Value("yes"), false}, {Value(0), false}}) {
        Value topic{{"id", 301}};
        // The comma joins both assignments under the one condition. In the null case the keys are
        // left out altogether, which tests an absent flag and not a null one.
        if (!c.value.isNull()) topic["display"] = c.value, topic["anonymous"] = c.value;
        const TopicModel m = TopicModel::initWithData(topic);
        EXPECT_EQ(m.isDisplay, c.expected) << c.value.stringValue();
        // TopicModel's isAnonymous is compared with 1, while the ranking model's is compared with
        // a bool directly.
        EXPECT_EQ(m.isAnonymous == 1, c.expected) << c.value.stringValue();
        EXPECT_EQ(TopicRankModel::initWithData(topic).isAnonymous, c.expected) << c.value.stringValue();
    }
}

// The fixture's clock stands at 2026-03-15 10:00:00 local time.
TEST_F(TopicModelTest, EndedOnlyOnceTheEndSecondHasPassed) {
    struct Case {
        std::string end;
        bool ended;
    };
    // The comparison is strict: an end equal to the clock's 10:00:00 is still running, and one
    // second earlier is over. A date without a time does not count as ended even when it lies in
    // the past, as 2026-03-14 does, and neither does empty or free text.
    for (const Case& c : std::vector<Case>{{"2026-03-15 09:59:59", true},
                                            {"2026-03-15 10:00:00", false},
                                            {"2026-03-15 10:00:01", false},
                                            {"2025-01-01 00:00:00", true},
                                            {"", false},
                                            {"2026-03-14", false},
                                            {"last week", false}}) {
        EXPECT_EQ(TopicModel::initWithData(Value{{"endtime", c.end}}).isEnd, c.ended) << c.end;
    }
    EXPECT_FALSE(TopicModel::initWithData(Value::dict()).isEnd);
}

TEST_F(TopicModelTest, TopicTimeJoinsTheDateParts) {
    struct Case {
        Value start, end;
        std::string expected;
    };
    // Only the date part of each value is kept, whether or not a time follows it. A missing side
    // becomes empty while the hyphen stays, so two missing dates give "-".
    for (const Case& c : std::vector<Case>{
             {Value("2017-03-01 08:00:00"), Value("2017-03-31"), "2017-03-01-2017-03-31"},
             {Value("2017-03-01 00:00:00"), Value("2017-03-31 23:59:59"), "2017-03-01-2017-03-31"},
             {Value(), Value("2017-03-31 23:59:59"), "-2017-03-31"},
             {Value(), Value(), "-"}}) {
        Value topic = Value::dict();
        if (!c.start.isNull()) topic["starttime"] = c.start;
        if (!c.end.isNull()) topic["endtime"] = c.end;
        EXPECT_EQ(TopicModel::initWithData(topic).topicTime, c.expected);
    }
}

TEST_F(TopicModelTest, FieldsReadNumbersAsTextAndPrizesInOrder) {
    Value prizes = Value::array();
    for (const char* name : {"行车记录仪", "车载吸尘器", "洗车卡"}) {
        // The rank is worked out before push adds the entry, so an empty array gives 1 and the
        // three prizes get 1, 2 and 3.
        prizes.push(Value{{"prize", name}, {"gid", "88"}, {"rank", static_cast<std::int64_t>(prizes.arr().size() + 1)},
                          {"image", std::string("http://img.vantrel.test/prize/") + name}});
    }
    const TopicModel m = TopicModel::initWithData(Value{{"id", "301"},
                                                        {"theme", " 🚗 自驾游 "},
                                                        {"brief", Value()},
                                                        {"postcount", "5000000000"},
                                                        {"prizecount", 3},
                                                        {"postThemePrizes", prizes}});
    EXPECT_EQ(m.topicID, 301);
    // The title keeps its outer spaces and the emoji; nothing is trimmed.
    EXPECT_EQ(m.topicTitle, " 🚗 自驾游 ");
    EXPECT_EQ(m.topicBrief, "");
    // The null is replaced in the kept dictionary too, so code reading dataDic directly also finds
    // an empty text.
    EXPECT_EQ(m.dataDic["brief"], Value(""));
    // Five billion does not fit in 32 bits, so the field and the parsing must both be 64 bits
    // wide.
    EXPECT_EQ(m.topicPostNum, 5000000000LL);
    ASSERT_EQ(m.awardArray.size(), 3U);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(m.awardArray[i].awardRank, static_cast<std::int64_t>(i + 1));
        EXPECT_EQ(m.awardArray[i].awardID, 88);
        // The prize dictionaries carry no code, and that must stay distinguishable from an empty
        // one.
        EXPECT_FALSE(m.awardArray[i].code.has_value());
    }
    EXPECT_EQ(m.awardArray[1].awardname, "车载吸尘器");
    // Text, a dictionary, null and an empty array all give no prizes.
    for (const Value& notAList : {Value("prizes"), Value::dict(), Value(), Value::array()}) {
        EXPECT_TRUE(TopicModel::initWithData(Value{{"postThemePrizes", notAList}}).awardArray.empty());
    }
}

TEST_F(TopicModelTest, RankEntriesReadTheirFieldsAndANullNickname) {
    const TopicRankModel r = TopicRankModel::initWithData(Value{{"uid", "10234"},
                                                                {"nickname", Value()},
                                                                {"pid", "7788"},
                                                                {"heat", 5320},
                                                                {"rank", 1},
                                                                {"ptpid", 0},
                                                                {"icon", "http://img.vantrel.test/a.jpg"}});
    EXPECT_EQ(r.nickname, "");
    // As with a topic's brief, the null nickname becomes empty text in the dictionary as well as
    // in the field.
    EXPECT_EQ(r.dataDic["nickname"], Value(""));
    EXPECT_EQ(r.hotPostID, 7788);
    EXPECT_EQ(r.hotNum, 5320);
    EXPECT_EQ(r.rank, 1);
    EXPECT_EQ(r.awardStatus, 0);
    // awardStatus keeps the number from ptpid as it is; 12 is not reduced to a yes or no.
    EXPECT_EQ(TopicRankModel::initWithData(Value{{"ptpid", 12}}).awardStatus, 12);
}

}  // namespace topic_models
}  // namespace client
