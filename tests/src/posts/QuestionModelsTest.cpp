// The featured-question models and the "qidList.plist" store.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kit/foundation/FileIO.h"
#include "kit/foundation/Plist.h"
#include "kit/foundation/Sandbox.h"
#include "src/posts/HotPost.h"
#include "src/posts/QidList.h"
#include "src/posts/QuestionCommentPost.h"
#include "src/posts/QuestionDetailPost.h"
#include "tests/support/FoundationFixture.h"

namespace client {
namespace question_models {

using kit::Value;

// Checks how server rows become model fields, and how the plist store behaves when its file is
// absent, replaced or damaged. The model tests build rows by hand with missing, null or wrongly
// typed values and expect defaults rather than failures. This helper builds one conversation turn;
// a null ctype or an empty uid leaves that key out altogether, which is how the tests get turns
// without a side or a user. The store test is one sequence in which each step relies on the file
// left by the step before.
Value turn(Value ctype, const std::string& content, const std::string& uid, const std::string& name) {
    Value t{{"content", content}, {"nickname", name}, {"icon", "http://img.vantrel.test/avatar/" + uid + ".jpg"},
            {"car_type", "逐浪"}};
    if (!ctype.isNull()) t["ctype"] = ctype;
    if (!uid.empty()) t["uid"] = uid;
    return t;
}

TEST(QuestionDetailPostTest, EachSideTakesItsIdentityFromItsFirstTurnThatNamesAUser) {
    const QuestionDetailPost post(Value::array({turn(1, "问一", "", "无名"), turn(1, "问二", "10234", "小鹿驾到"),
                                                turn(2, "答一", "10086", "老司机阿杰"), turn(1, "问三", "10999", "别人"),
                                                turn(0, "答二", "10001", "别人答")}));
    // Only ctype 1 counts as the asker; 2 and 0 both become 0, the answering side.
    EXPECT_EQ(post.contentType, (std::vector<int>{1, 1, 0, 1, 0}));
    EXPECT_EQ(post.contentInfo, (std::vector<std::string>{"问一", "问二", "答一", "问三", "答二"}));
    // The first asking turn has no uid and is passed over, the second supplies the identity, and
    // 10999 in a later turn does not replace it.
    EXPECT_EQ(post.askPersonUID, Value("10234"));
    EXPECT_EQ(post.askPersonheadName, "小鹿驾到");
    EXPECT_EQ(post.answerPersonUID, Value("10086"));
    EXPECT_EQ(post.answerPersonheadName, "老司机阿杰");
    EXPECT_EQ(post.answerPersonheadCartype, "逐浪");
}

TEST(QuestionDetailPostTest, MissingSidesTextsAndListsNeverBreakTheTurns) {
    Value noContent = turn(Value(), "", "10086", "老司机阿杰");
    noContent.erase("content");
    Value nullContent = turn(1, "", "10234", "小鹿驾到");
    nullContent["content"] = Value();
    // Three entries go in and two come out: the string is dropped, while the turns with null or
    // absent content stay as empty texts. The turn without a ctype counts as an answer.
    const QuestionDetailPost post(Value::array({nullContent, noContent, Value("not a turn")}));
    EXPECT_EQ(post.contentType, (std::vector<int>{1, 0}));
    EXPECT_EQ(post.contentInfo, (std::vector<std::string>{"", ""}));
    const QuestionDetailPost askerOnly(Value::array({turn(1, "问", "10234", "小鹿驾到")}));
    EXPECT_EQ(askerOnly.answerPersonheadName, "");
    EXPECT_TRUE(askerOnly.answerPersonUID.isNull());
    // Input that is no array gives a post without turns.
    EXPECT_TRUE(QuestionDetailPost(Value("clist")).contentType.empty());
}

TEST(QuestionCommentPostTest, AgesBecomeRelativeTimes) {
    struct Case {
        std::int64_t ms;
        // Empty when the age is too great for a relative time.
        std::optional<std::string> text;
    };
    // The values sit on the edges of the units, which round down: 59999 ms is still 59 seconds. A
    // month is 30 days, so 2591999999 ms, 1 ms short of 30 days, reads as 29 days. The relative
    // form ends at twelve such months, 360 days or 31104000000 ms. A negative age counts as 0.
    const std::vector<Case> cases = {
        {0, "0秒前"},           {59999, "59秒前"},         {60000, "1分钟前"},      {3599999, "59分钟前"},
        {3600000, "1小时前"},   {86400000, "1天前"},       {2591999999, "29天前"},  {31103999999, "11个月前"},
        {31104000000, std::nullopt}, {-5000, "0秒前"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(QuestionCommentPost::relativeTime(c.ms), c.text);
    }
    // The row carries no age, so it reads as 0 seconds; the numeric uid becomes text.
    const QuestionCommentPost row(Value{{"contents", "很实用"}, {"nickname", Value()}, {"uid", 10377}, {"id", 801}});
    EXPECT_EQ(row.content, "很实用");
    EXPECT_EQ(row.nickName, "");
    EXPECT_EQ(row.uid, "10377");
    EXPECT_EQ(row.timeLast, "0秒前");
}

TEST(HotPostTest, CountsReadAsNumbersAndNullsAsEmpty) {
    const HotPost post(Value{{"favourites", "12"}, {"comments", Value()}, {"car_type", Value()}, {"id", 5001},
                             {"content", "胎压多少合适？"}, {"createtime", "2026-12-13 08:00"}, {"count", -1}});
    EXPECT_EQ(post.favourites, 12);
    EXPECT_EQ(post.commentsCount, 0);
    EXPECT_EQ(post.carType, "");
    // The ID keeps the type it came with, here a number, while the counts are converted.
    EXPECT_EQ(post.questionID, Value(5001));
    EXPECT_EQ(post.timeLast, "2026-12-13 08:00");
    // The kept copy of the row has its nulls replaced by empty strings too.
    EXPECT_EQ(post.dataDic["comments"], Value(""));
    EXPECT_EQ(HotPost(Value("not a row")).favourites, 0);
}

class QidListTest : public kit::testsupport::FoundationTest {
protected:
    static std::string path() { return kit::Sandbox::documentPath(QidList::kFile); }
};

TEST_F(QidListTest, InsertingNeedsAnExistingFileAndCreatingReplacesIt) {
    // Inserting never creates the file: it returns false and leaves nothing behind.
    EXPECT_FALSE(QidList::insertUserToQidListWithUid("10086", Value{{"qid", "5001"}}));
    EXPECT_FALSE(QidList::getQidListPlistExist());
    EXPECT_TRUE(QidList::getQInfoByUid("10086").isNull());

    ASSERT_TRUE(QidList::CreateQidListWithDic(Value::dict()));
    EXPECT_TRUE(QidList::getQidListPlistExist());
    EXPECT_TRUE(QidList::getQInfoByUid("10086").isNull());
    EXPECT_TRUE(QidList::insertUserToQidListWithUid("10086", Value{{"qid", "5001"}}));
    EXPECT_TRUE(QidList::insertUserToQidListWithUid("10234", Value{{"qid", "5002"}}));
    // A second insert for the same uid replaces its entry and leaves the other user's alone.
    EXPECT_TRUE(QidList::insertUserToQidListWithUid("10086", Value{{"qid", "5003"}}));
    EXPECT_EQ(QidList::getQInfoByUid("10086"), (Value{{"qid", "5003"}}));

    // Creating with a uid writes a new file holding that one entry, so the two users stored above
    // are gone.
    ASSERT_TRUE(QidList::CreateQidListWithDic(Value{{"qid", "6000"}}, "10999"));
    // Reads the file itself, past the store's own methods, to count what was really written.
    const auto file = kit::plist::readFile(path());
    ASSERT_TRUE(file);
    EXPECT_EQ(file->size(), 1u);
    EXPECT_TRUE(QidList::getQInfoByUid("10086").isNull());
    EXPECT_EQ(QidList::getQInfoByUid("10999"), (Value{{"qid", "6000"}}));

    // A damaged file is no dictionary: nothing is read or written into it.
    ASSERT_TRUE(kit::file::writeAtomically(path(), "<plist><dict><key>x"));
    // The file was changed behind the plist reader's back, so its cache is dropped to make the
    // next read parse the damaged bytes.
    kit::plist::clearCache();
    EXPECT_FALSE(QidList::insertUserToQidListWithUid("10086", Value{{"qid", "1"}}));
    EXPECT_TRUE(QidList::getQInfoByUid("10999").isNull());
}

}  // namespace question_models
}  // namespace client
