// The post screens' pop-ups as a person uses them: the report panel (a
// reason picked, picked twice, none picked, cancel), a report sent to the
// stand-in back end, the page picker's wheel and its dimmed area, and both
// kinds of prompt card.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/Plist.h"
#include "kit/foundation/Sandbox.h"
#include "kit/testing/Driver.h"
#include "kit/ui/ViewController.h"
#include "src/net/ReportRequest.h"
#include "src/posts/NoticeView.h"
#include "src/posts/PagePickerView.h"
#include "src/posts/ReportView.h"
#include "tests/src/support/ClientTest.h"

namespace client {
namespace post_popups_test {

// Drives each pop-up through taps on a bare view controller and compares what its delegate,
// handler or wheel reports. Reports writes the delegate calls into one list of strings, so a
// single comparison covers their values, their number and their order. The report request is
// tested apart from the panel, by sending reason codes straight to the back end and then reading
// its store. Tests that show a view call open() first, since root and driver don't exist before
// it.
struct Reports : ReportDelegate {
    void reportWithReason(const std::string& reason, std::int32_t id) override {
        told.push_back(reason + "/" + std::to_string(id));
    }
    void dismissReportView() override { told.push_back("dismiss"); }
    std::vector<std::string> told;
};

// A delegate that takes reports only.
struct ReportsOnly : ReportDelegate {
    void reportWithReason(const std::string&, std::int32_t) override { ++reports; }
    int reports = 0;
};

// The driver is made by open() and not in a set-up step, because the request test needs no screen
// and the card test wants a new one for each card.
class PostPopupsTest : public testsupport::ClientTest {
protected:
    // The driver goes before the base class takes down what it set up.
    void TearDown() override {
        driver.reset();
        ClientTest::TearDown();
    }
    void open() {
        // A second call replaces both root and driver, so a view added to the earlier root is not
        // on the new screen.
        root = std::make_shared<kit::ViewController>();
        driver = std::make_unique<kit::testing::Driver>(root);
    }
    std::shared_ptr<kit::ViewController> root;
    std::unique_ptr<kit::testing::Driver> driver;
};

TEST_F(PostPopupsTest, ReportPanelTellsTheChosenReason) {
    open();
    auto panel = ReportView::initWithFrame({53, 180, 268, 300});
    auto reports = std::make_shared<Reports>();
    panel->delegate = reports;
    root->view()->addSubview(panel);
    driver->settle();

    // Nothing picked: no reason and id 0, the host decides.
    ASSERT_TRUE(driver->tap("确定"));
    ASSERT_TRUE(driver->tap("恶意刷屏"));
    ASSERT_TRUE(driver->tap("确定"));
    ASSERT_TRUE(driver->tap("其他"));
    // The second tap on the same reason must leave it chosen: the confirm that follows still tells
    // 其他 with id 5 and does not fall back to the empty reason with id 0.
    ASSERT_TRUE(driver->tap("其他"));
    ASSERT_TRUE(driver->tap("确定"));
    ASSERT_TRUE(driver->tap("取消"));
    EXPECT_EQ(reports->told, (std::vector<std::string>{"/0", "恶意刷屏/4", "其他/5", "dismiss"}));
    // Exactly one reason shows as chosen.
    int chosen = 0;
    for (const auto& v : panel->subviews()) {
        auto b = std::dynamic_pointer_cast<kit::Button>(v);
        // Buttons with a tag below kFirstTag are not reasons and are passed over, so only the
        // selected reasons are counted.
        if (!b || b->tag < ReportView::kFirstTag || !b->isSelected()) continue;
        ++chosen;
        EXPECT_EQ(b->currentTitle(), "其他");
    }
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(panel->reportBtn->currentTitle(), "其他");

    // A delegate without a cancel answer: cancel does nothing.
    auto only = std::make_shared<ReportsOnly>();
    panel->delegate = only;
    ASSERT_TRUE(driver->tap("取消"));
    ASSERT_TRUE(driver->tap("确定"));
    // Only the confirm is counted. The cancel before it reaches a delegate that doesn't override
    // dismissReportView, and it must not arrive as a report.
    EXPECT_EQ(only->reports, 1);
}

TEST_F(PostPopupsTest, ReportsAreKeptOnlyWithAReason) {
    // The signed-in user's uid is read from this file and comes back as "from" in the kept
    // reports, so it has to be written before the first request.
    kit::plist::writeFile(kit::Sandbox::documentPath("me.plist"), kit::Value{{"uid", "10086"}});
    // Reasons 4 and 1 are accepted with status 1, while 0 and 6 are turned down with status 0.
    const struct {
        int reason;
        int status;
    } cases[] = {{0, 0}, {4, 1}, {6, 0}, {1, 1}};
    for (const auto& c : cases) {
        kit::Value reply;
        bool done = false;
        // Both callbacks set done, so a failed request ends the wait at once instead of running
        // into the time limit.
        ReportRequest::reportPostWithUid(
            "10087", 5001, c.reason, "", [&](kit::Value r, kit::Value) { reply = r, done = true; },
            [&](const kit::HttpError&) { done = true; });
        ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return done; }, kit::testing::kRealWait));
        EXPECT_EQ(reply["status"].intValue(), c.status) << c.reason;
    }
    kit::Value kept;
    backend().withStore([&](backend::Store& s) { kept = s.at("post_reports"); });
    // The whole list is compared, so the refused reasons 0 and 6 must have left no entry, and the
    // accepted ones stand in the order sent, 4 before 1.
    EXPECT_EQ(kept, kit::Value::array({kit::Value{{"from", "10086"}, {"uid", "10087"}, {"pid", 5001}, {"reason", 4}},
                                       kit::Value{{"from", "10086"}, {"uid", "10087"}, {"pid", 5001}, {"reason", 1}}}));
}

TEST_F(PostPopupsTest, PagePickerWheelAndDimmedArea) {
    open();
    // The picker starts 64 below the top of the window and is 603 high. Frames inside it count
    // from that edge, while taps are given in window coordinates.
    auto picker = PagePickerView::initWithFrame({0, 64, 375, 667 - 64});
    picker->hidden = true;
    root->view()->addSubview(picker);
    const struct {
        int pages;
        std::vector<std::string> rows;
    } cases[] = {{0, {}}, {1, {"第1页"}}, {3, {"第1页", "第2页", "第3页"}}};
    for (const auto& c : cases) {
        picker->pages = c.pages;
        // The wheel is reloaded after pages changes, before its rows are read. Row r carries the
        // title of page r + 1, and zero pages give no rows.
        picker->picker->reloadAllComponents();
        std::vector<std::string> rows;
        for (int r = 0; r < picker->picker->numberOfRows(0); ++r) rows.push_back(picker->picker->titleForRow(r, 0));
        EXPECT_EQ(rows, c.rows) << c.pages;
    }
    // The last case left three pages, so row 1 exists and stands for 第2页.
    picker->picker->selectRow(1, 0);
    picker->show();
    driver->advance(1);
    EXPECT_FALSE(picker->hidden);
    // Open, the sheet's top lies its own height above the picker's bottom edge at 603; closed, its
    // top is at 603, just out of view.
    EXPECT_DOUBLE_EQ(picker->bottomView->frame().y, 667 - 64 - PagePickerView::kSheetHeight);
    // A tap on the sheet keeps it; a tap on the dimmed area above closes it, the page unchanged.
    ASSERT_TRUE(driver->tapAt({300, 667 - 20}));
    driver->advance(1);
    EXPECT_FALSE(picker->hidden);
    ASSERT_TRUE(driver->tapAt({200, 200}));
    driver->advance(1);
    EXPECT_TRUE(picker->hidden);
    EXPECT_DOUBLE_EQ(picker->bottomView->frame().y, 667 - 64);
    EXPECT_EQ(picker->picker->selectedRow(0), 1);
}

TEST_F(PostPopupsTest, PromptCardsOfBothKinds) {
    // Only type 1 gives the reminder card. The values 0, 2 and -1 all get the rating card, so an
    // unknown type falls back to it.
    const struct {
        int type;
        const char* title;
        const char* left;
        const char* right;
    } cases[] = {{1, "开启评论提醒", "暂不开启", "立即开启"},
                 {0, "五星鼓励", "我要反馈", "赏个好评"},
                 {2, "五星鼓励", "我要反馈", "赏个好评"},
                 {-1, "五星鼓励", "我要反馈", "赏个好评"}};
    for (const auto& c : cases) {
        open();
        auto card = NoticeView::initWithFrame({53, 200, 268, 240}, c.type);
        root->view()->addSubview(card);
        driver->settle();
        EXPECT_TRUE(driver->sees(c.title)) << c.type;
        // Without a handler the buttons do nothing.
        EXPECT_TRUE(driver->tap(c.left));
        // The handler writes to this list by reference, so the card may be tapped only while this
        // round of the loop lasts.
        std::vector<int> heard;
        card->setEventType([&](int e) { heard.push_back(e); });
        ASSERT_TRUE(driver->tap(c.left));
        ASSERT_TRUE(driver->tap(c.right));
        // Left tells 1 and right tells 2. The tap made before the handler was set must not be
        // delivered late, or a further 1 would stand in front.
        EXPECT_EQ(heard, (std::vector<int>{1, 2})) << c.type;
        EXPECT_EQ(card->imgView->image->name(), c.type == 1 ? "di_notice_graphic" : "di_comment_graphic");
        EXPECT_GT(card->detailedLab->frame().height, 30) << "the text sized to its two lines";
    }
}

}  // namespace post_popups_test
}  // namespace client
