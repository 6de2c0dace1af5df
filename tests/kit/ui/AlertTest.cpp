/*
 * Alerts and action sheets are shown, answered and dismissed here, with a shared delegate writing
 * each callback into a log. A tap on an alert's button reports the click and then the dismissal,
 * while a dismissal by code reports only the second. The tests also pin how button indexes are
 * laid out, that a shown alert stays alive without its creator, and that a sheet stays in front of
 * content added later.
 */
#include <gtest/gtest.h>

#include "kit/ui/ActionSheet.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Window.h"
#include "tests/kit/ui/UITest.h"

namespace kit {
namespace {

class Answers : public AlertViewDelegate, public ActionSheetDelegate {
public:
    void alertViewClickedButtonAtIndex(AlertView& a, int i) override { log.push_back("click " + a.buttonTitle(i)); }
    void alertViewDidDismiss(AlertView&, int i) override { log.push_back("dismissed " + std::to_string(i)); }
    void actionSheetClickedButtonAtIndex(ActionSheet& s, int i) override { log.push_back("sheet " + s.buttonTitle(i)); }
    std::vector<std::string> log;
};

class AlertTest : public testsupport::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        window = std::make_shared<Window>();
        // show() is given no window, so the key window must exist before an alert is shown.
        window->makeKeyAndVisible();
        answers = std::make_shared<Answers>();
    }
    std::shared_ptr<Window> window;
    std::shared_ptr<Answers> answers;
};

TEST_F(AlertTest, ShownOverTheKeyWindowAndAnsweredThroughTheDelegate) {
    // The only strong reference made here ends with the block below, so the alert found afterwards
    // is kept alive by being shown.
    std::weak_ptr<AlertView> weak;
    {
        auto alert = std::make_shared<AlertView>("提示", "确定要删除吗？", answers, "取消",
                                                 std::vector<std::string>{"删除"});
        weak = alert;
        alert->show();
    }
    auto shown = AlertBase::shownAlerts();
    ASSERT_EQ(shown.size(), 1u);
    auto alert = std::dynamic_pointer_cast<AlertView>(shown[0]);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->window(), window);
    EXPECT_EQ(alert->cancelButtonIndex, 0);
    EXPECT_EQ(alert->firstOtherButtonIndex(), 1);
    EXPECT_EQ(alert->buttonTitles(), (std::vector<std::string>{"取消", "删除"}));
    // This list holds a strong reference too; left filled, it would keep the alert alive and fail
    // the expiry check at the end.
    shown.clear();

    // The driver taps the on-screen button.
    ASSERT_EQ(alert->buttons().size(), 2u);
    EXPECT_EQ(alert->buttons()[1]->currentTitle(), "删除");
    EXPECT_TRUE(alert->buttons()[1]->userTap());
    EXPECT_EQ(answers->log, (std::vector<std::string>{"click 删除", "dismissed 1"}));
    EXPECT_FALSE(alert->isShown());
    EXPECT_EQ(alert->superview(), nullptr);
    EXPECT_TRUE(AlertBase::shownAlerts().empty());
    alert.reset();
    EXPECT_TRUE(weak.expired());
}

TEST_F(AlertTest, ActionSheetOrdersDestructiveOthersCancelAndStaysAboveNewScreens) {
    auto sheet = std::make_shared<ActionSheet>("", answers, "取消", "举报", std::vector<std::string>{"复制", "分享"});
    int blockIndex = -1;
    sheet->onClick = [&](ActionSheet&, int i) { blockIndex = i; };
    sheet->showInView(window);
    EXPECT_EQ(sheet->destructiveButtonIndex, 0);
    EXPECT_EQ(sheet->firstOtherButtonIndex(), 1);
    EXPECT_EQ(sheet->cancelButtonIndex, 3);

    auto screen = std::make_shared<View>(window->bounds());
    window->addContentView(screen);
    // The last subview is the front one, and the sheet keeps that place although the screen was
    // added after it.
    EXPECT_EQ(window->subviews().back(), sheet);

    EXPECT_FALSE(sheet->userTapButton("没有"));
    EXPECT_TRUE(sheet->userTapButton("分享"));
    EXPECT_EQ(answers->log, (std::vector<std::string>{"sheet 分享"}));
    // Indexes follow the order on the sheet: "举报" 0, "复制" 1, "分享" 2, "取消" 3.
    EXPECT_EQ(blockIndex, 2);
}

TEST_F(AlertTest, DismissByCodeIsNotAClick) {
    auto alert = std::make_shared<AlertView>("", "网络异常", answers, "好");
    alert->show();
    alert->dismissWithClickedButtonIndex(0, true);
    EXPECT_EQ(answers->log, (std::vector<std::string>{"dismissed 0"}));
    EXPECT_FALSE(alert->userTapButton(0));  // gone: a late tap does nothing
}

}  // namespace
}  // namespace kit
