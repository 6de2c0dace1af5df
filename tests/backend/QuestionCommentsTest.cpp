// Comments on a featured question at the stand-in: what earlier comments
// stored survives a comment that cannot be kept.

#include <gtest/gtest.h>

#include <string>

#include "kit/foundation/Text.h"
#include "tests/backend/BackendServerFixture.h"

namespace backend::testing {
namespace question_comments_test {

// Sends comments on question 5001 as user 10086 and reads them back through the visitor's first
// page of the question. The first test stores two comments, has two refused, and checks that count
// and order show just the stored ones. The second runs a table of texts one after another on the
// same question, so an accepted text is looked for at the top of the list, where the newest
// comment stands.
constexpr int kQuestionService = 0;

class QuestionCommentsTest : public BackendServerTest {
protected:
    void SetUp() override {
        BackendServerTest::SetUp();
        restartOnShippedFixtures();
    }
    // The escaped text as the client sends it.
    kit::Value comment(const std::string& escaped) {
        return callAs("10086", kQuestionService, 21,
                      {{"ctype", 1}, {"comments", kit::Value{{"id", "5001"}, {"contents", escaped}}}});
    }
    kit::Value firstPage() {
        return callAs("visit", kQuestionService, 13, {{"op_type", 3}, {"hot_q_id", 5001}, {"pageid", 1}, {"q_type", 0}});
    }
};

TEST_F(QuestionCommentsTest, ACommentThatCannotBeKeptLosesNothingStoredBefore) {
    // The question may already hold comments, so the final count is compared with this one: two
    // accepted and two refused must give before + 2.
    const std::int64_t before = firstPage()["count"].integerValue();
    EXPECT_EQ(comment(kit::text::urlEncode("磨合期跑高速没问题"))["status"].integerValue(), 1);
    EXPECT_EQ(comment(kit::text::urlEncode("第二条"))["status"].integerValue(), 1);

    // Already escaped by hand: the bytes FF FE are not UTF-8, and the refusal names the first of
    // them as a byte, while a control character is named as a code point (U+001B below).
    const kit::Value notText = comment("%FF%FE%E5%9D%8F");
    EXPECT_EQ(notText["status"].integerValue(), 0);
    EXPECT_EQ(notText["message"].stringValue(), "评论含有不支持的字符（0xFF）");
    const kit::Value escape = comment(kit::text::urlEncode("转义\x1b[2J清屏"));
    EXPECT_EQ(escape["status"].integerValue(), 0);
    EXPECT_EQ(escape["message"].stringValue(), "评论含有不支持的字符（U+001B）");

    const kit::Value page = firstPage();
    EXPECT_EQ(page["count"].integerValue(), before + 2);
    EXPECT_EQ(page["clist"].get(0)["contents"].stringValue(), "第二条");
    EXPECT_EQ(page["clist"].get(1)["contents"].stringValue(), "磨合期跑高速没问题");
}

TEST_F(QuestionCommentsTest, TextIsKeptAsPeopleWriteItWithinItsBound) {
    struct Case {
        // Given unescaped; the loop escapes it before sending.
        std::string typed;
        int status;
        std::string kept;  // or the refusal
    };
    // Line ends are unified: \r\n and U+0085 both come back as \n, while a tab stays. The bound
    // lies between 150 and 151 characters. The NUL is appended separately because a literal would
    // end at it, and "\xC2\x9B" is split from "31m" because the hex escape would otherwise take in
    // the digits.
    const Case cases[] = {
        {"一\t二\r\n三", 1, "一\t二\n三"},
        {"坏\xEF\xBF\xBD字", 1, "坏\xEF\xBF\xBD字"},
        {std::string("空") + '\0', 0, "评论含有不支持的字符（U+0000）"},
        {"换\xC2\x85行", 1, "换\n行"},
        {"\xC2\x9B" "31m红", 0, "评论含有不支持的字符（U+009B）"},
        {std::string(150, 'a'), 1, std::string(150, 'a')},
        {std::string(151, 'a'), 0, "评论太长了"},
        {std::string(1 << 20, 'a'), 0, "评论太长了"},
        {" \n ", 0, "评论不能为空"},
    };
    for (const Case& c : cases) {
        const kit::Value answer = comment(kit::text::urlEncode(c.typed));
        EXPECT_EQ(answer["status"].integerValue(), c.status) << c.kept;
        if (c.status == 1) {
            EXPECT_EQ(firstPage()["clist"].get(0)["contents"].stringValue(), c.kept);
        } else {
            EXPECT_EQ(answer["message"].stringValue(), c.kept);
        }
    }
}

}  // namespace question_comments_test
}  // namespace backend::testing
