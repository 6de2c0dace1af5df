// Reports and feedback at the stand-in: what is kept of them holds texts
// within the client's bounds.

#include <gtest/gtest.h>

#include <string>

#include "kit/foundation/Text.h"
#include "tests/backend/BackendServerFixture.h"

namespace backend::testing {
namespace reports_stand_in_test {

constexpr int kReportService = 4;

class ReportsStandInTest : public BackendServerTest {
protected:
    void SetUp() override {
        BackendServerTest::SetUp();
        restartOnShippedFixtures();
    }
    // The document is read inside the withStore callback and carried out in a local, so a test can
    // check what the server stored as well as what it answered.
    kit::Value kept(const std::string& name) {
        kit::Value doc;
        server_->withStore([&](Store& store) { doc = store.read(name); });
        return doc;
    }
};

TEST_F(ReportsStandInTest, APostReportKeepsItsWriterAsOneShortLine) {
    struct Case {
        std::string writer;
        int status;
    };
    // An empty writer is accepted. An escape character, a newline after a valid number, and 40
    // digits are each refused with status 0, so control characters and length are both covered.
    const Case cases[] = {{"", 1}, {"10087", 1}, {"10087\x1b[2J", 0}, {"10087\n", 0}, {std::string(40, '1'), 0}};
    for (const Case& c : cases) {
        const kit::Value info{{"uid", c.writer}, {"pid", 6005}, {"reason", 1}, {"screenshot", ""}};
        EXPECT_EQ(callAs("10086", kReportService, 2, {{"rpt_post_info", info}})["status"].intValue(), c.status)
            << c.writer;
    }
    const kit::Value reports = kept("post_reports");
    // Of the five reports sent, the three refused ones must leave no row behind.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports.get(0)["uid"].stringValue(), "");
    EXPECT_EQ(reports.get(1)["uid"].stringValue(), "10087");
}

TEST_F(ReportsStandInTest, FeedbackFromAnyoneIsKeptWithinTheClientsBound) {
    auto send = [&](const std::string& uid, const std::string& text) {
        const kit::Value info{{"type", 1}, {"email", "a@b.cn"}, {"content", kit::text::urlEncode(text)}};
        return callAs(uid, kReportService, 4, {{"op_type", 2}, {"feedback_info", info}});
    };
    // 150 characters is the longest text taken; the 151 sent below are refused with a message.
    EXPECT_EQ(send("visit", std::string(150, 'a'))["status"].intValue(), 1);
    EXPECT_EQ(send("10086", "一\r\n二")["status"].intValue(), 1);
    const kit::Value tooLong = send("visit", std::string(151, 'a'));
    EXPECT_EQ(tooLong["status"].intValue(), 0);
    EXPECT_EQ(tooLong["message"].stringValue(), "反馈内容不能超过150字");
    const kit::Value received = kept("feedback_received");
    ASSERT_EQ(received.size(), 2u);
    // The sender "visit" is stored as an empty uid, and the "\r\n" sent by 10086 comes back below
    // as a single "\n".
    EXPECT_EQ(received.get(0)["uid"].stringValue(), "");
    EXPECT_EQ(received.get(1)["content"].stringValue(), "一\n二");
}

}  // namespace reports_stand_in_test
}  // namespace backend::testing
