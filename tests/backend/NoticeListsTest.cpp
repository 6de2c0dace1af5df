// The signed-in user's notice lists at the stand-in: replies to my posts,
// my replies and system notices 20 a page, article replies 20 a page, and
// a visitor refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/backend/BackendServerFixture.h"

namespace backend::testing {
namespace notice_lists_test {

// Asks for the notice lists of a chosen user and checks how they are paged and filled. as() makes
// the request head for a uid; notices() covers the three lists that differ by operation, and
// articleReplies() goes to another index and function. Both default to the demo account, 10086,
// and take another uid where a test needs one. The counts come from the shipped fixtures that
// SetUp restarts on.
class NoticeListsTest : public BackendServerTest {
protected:
    void SetUp() override {
        BackendServerTest::SetUp();
        restartOnShippedFixtures();
    }
    static kit::Value as(const std::string& uid) {
        kit::Value head = header();
        head["uid"] = uid;
        return head;
    }
    kit::Value notices(std::int64_t op, std::int64_t page, const std::string& uid = "10086") {
        kit::Value data{{"phead", as(uid)}, {"op_type", op}, {"pageid", page}, {"pid", 0}, {"flag", 0}};
        return reply(*exchange(signedRequest(0, 24, data)));
    }
    kit::Value articleReplies(std::int64_t page, const std::string& uid = "10086") {
        kit::Value data{{"phead", as(uid)}, {"pageid", page}, {"ctype", 3}};
        return reply(*exchange(signedRequest(3, 4, data)));
    }
};

TEST_F(NoticeListsTest, TwentyAPageWithTheLastShort) {
    struct Case {
        std::int64_t op;
        const char* key;
        std::size_t first, second;
    };
    // The first two lists hold 20 + 4 = 24 and 20 + 1 = 21 entries and answer under the same key,
    // so only the operation tells them apart. The 10 system notices fit on one page, which leaves
    // the second empty.
    for (const Case& c : {Case{9, "postFollowTipDetail", 20, 4}, Case{8, "postFollowTipDetail", 20, 1},
                          Case{16, "sysNotice", 10, 0}}) {
        const kit::Value one = notices(c.op, 1);
        EXPECT_EQ(one["result"]["status"].intValue(), 1) << c.op;
        EXPECT_EQ(one[c.key].size(), c.first) << c.op;
        EXPECT_EQ(notices(c.op, 2)[c.key].size(), c.second) << c.op;
    }
    const kit::Value articles = articleReplies(1);
    ASSERT_EQ(articles["comments"].size(), 8U);
    EXPECT_FALSE(articles["comments"].at(0)["articleTitle"].stringValue().empty());
    EXPECT_TRUE(articles["comments"].at(0)["articles"].isDict());
    EXPECT_EQ(articleReplies(2)["comments"].size(), 0U);
}

TEST_F(NoticeListsTest, AQuotedClipIsAnsweredWithThisServersAddress) {
    // 山路慢行's floor 6 of post 6005 is a clip; the demo account quotes it.
    kit::Value data{{"phead", as("10086")}, {"op_type", 4},      {"pid", 6005},
                    {"index", 6},           {"content", "听了"}, {"urls", kit::Value::array()}, {"voice_data", ""}};
    ASSERT_EQ(reply(*exchange(signedRequest(0, 24, data)))["status"].intValue(), 1);
    // The list is read as 10089, the author of the quoted floor, not as the sender, and the new
    // reply must be its first entry.
    const kit::Value notice = notices(9, 1, "10089")["postFollowTipDetail"].at(0);
    EXPECT_EQ(notice["pf_content"].stringValue(), "听了");
    // Searching backwards from position 0 can match only at the very start, so this checks the
    // prefix. The port is left open because it belongs to the running server.
    EXPECT_EQ(notice["q_voice"].stringValue().rfind("http://127.0.0.1:", 0), 0U) << notice["q_voice"].stringValue();
}

TEST_F(NoticeListsTest, AVisitorIsRefused) {
    // A refusal puts its status at the top level, while a list that is served has it under
    // "result". The list's key is missing altogether, so a client cannot mistake a refusal for an
    // empty list.
    EXPECT_EQ(notices(9, 1, "visit")["status"].intValue(), 0);
    EXPECT_FALSE(notices(16, 1, "visit").has("sysNotice"));
    EXPECT_FALSE(articleReplies(1, "visit").has("comments"));
}

}  // namespace notice_lists_test
}  // namespace backend::testing
