/*
 * Checks the hint bubble and the base class for pop-ups. A table of texts, width limits and tips
 * fixes the bubble's frame and picture, and further tests cover its label and its folding away.
 * The pop-up tests share a fixture that puts an alert on the window and shows it, leaving the
 * opening spring still running. Animated properties take their final values at once while removal
 * waits for the clock, so the tests check state first and then advance the driver's time.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "kit/testing/Driver.h"
#include "kit/ui/Label.h"
#include "kit/ui/Window.h"
#include "src/ui/BaseAlertView.h"
#include "src/ui/DUBubbleView.h"
#include "tests/src/ui/UiTest.h"

namespace client {
namespace {

using testsupport::BlankScreenTest;
using testsupport::UiTest;

// ---- Hint bubble geometry ----

struct BubbleCase {
    // Also becomes the test's name once spaces are replaced, so it must stay unique and hold only
    // letters, digits and spaces.
    const char* name;
    std::string text;
    double maxWidth;
    kit::Point tip;
    // With 1 the bubble ends at the tip's y, with 2 it starts there. For a tip at y 300 and a
    // height of 46, the frame starts at 254 or at 300.
    int type;
    // The width is the text's width plus 20: five characters are 5 x 13 = 65, giving 85. The left
    // edge is the tip's x.
    kit::Rect frame;
};

// At 13 points a Chinese character (full-width quotes too) is 13 wide and a line 19 high.
const BubbleCase kBubbleCases[] = {
    // Six characters and three letters, shown 100 wide.
    {"one line 100 wide", "六个汉字还有abc", 200, {50, 300}, 2, {50, 300, 120, 46}},
    {"one line above the tip", "六个汉字还有abc", 200, {50, 300}, 1, {50, 254, 120, 46}},
    {"one line as wide as the limit", "一二三四五", 65, {0, 100}, 2, {0, 100, 85, 46}},
    {"posted hint", "发帖成功，可在”最新“查看", 250, {120, 200}, 1, {120, 154, 189, 46}},
    // Two lines: 38 high, taller than 26, so 38 + 25.
    {"two lines", "一二三四五六七八九十一二三四五六七八九十", 200, {10, 400}, 2, {10, 400, 220, 63}},
    // Three lines: 57 + 25 high and as wide as the limit + 20.
    {"three lines", "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十", 200, {30, 500}, 1,
     {30, 418, 220, 82}},
};

class BubbleGeometry : public UiTest, public ::testing::WithParamInterface<BubbleCase> {};

TEST_P(BubbleGeometry, SizesAndPlacesTheBubbleForItsText) {
    const auto& c = GetParam();
    DUBubbleView bubble(c.text, c.maxWidth, c.tip, c.type);
    EXPECT_EQ(bubble.frame(), c.frame);
    EXPECT_EQ(bubble.imageView->frame(), (kit::Rect{0, 0, c.frame.width, c.frame.height}));
    ASSERT_TRUE(bubble.imageView->image);
    EXPECT_EQ(bubble.imageView->image->name(), c.type == 1 ? "co_bubble_bg_up" : "co_bubble_bg_down");
    // The background is expected at the bubble's full size, so its picture has to follow the text
    // as the frame does.
    EXPECT_EQ(bubble.imageView->image->size(), c.frame.size());
}

INSTANTIATE_TEST_SUITE_P(Cases, BubbleGeometry, ::testing::ValuesIn(kBubbleCases),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in
                             // parameter names, so "two lines" becomes "two_lines".
                             std::string n = info.param.name;
                             for (auto& ch : n) {
                                 if (ch == ' ') ch = '_';
                             }
                             return n;
                         });

TEST_F(UiTest, BubbleLabelStartsLowerWhenTheTipIsAbove) {
    DUBubbleView below("提示", 250, {0, 0}, 2);
    DUBubbleView above("提示", 250, {0, 100}, 1);
    auto labelOf = [](DUBubbleView& b) {
        for (auto& v : b.subviews()) {
            if (auto l = std::dynamic_pointer_cast<kit::Label>(v)) return l;
        }
        // An empty pointer means no label was found; the assertion below stops the test before it
        // is dereferenced.
        return std::shared_ptr<kit::Label>();
    };
    ASSERT_TRUE(labelOf(below) && labelOf(above));
    // The tip takes up the top edge here, so the text starts 5 lower than in the other bubble. Two
    // characters make it 2 x 13 = 26 wide.
    EXPECT_EQ(labelOf(below)->frame(), (kit::Rect{10, 15, 26, 19}));
    EXPECT_EQ(labelOf(above)->frame(), (kit::Rect{10, 10, 26, 19}));
    EXPECT_EQ(labelOf(above)->font.size, 13);
}

TEST_F(BlankScreenTest, BubbleFoldsAwayEdgeOnThenLeaves) {
    auto page = driver->window()->rootViewController()->view();
    auto bubble = std::make_shared<DUBubbleView>("电脑编辑代替手机输入", 250, kit::Point{100, 300}, 1);
    page->addSubview(bubble);
    EXPECT_TRUE(driver->sees("电脑编辑代替手机输入"));

    bubble->dismiss();
    bubble->dismiss();  // a second call while it folds changes nothing
    // The horizontal scale is 0 and the vertical one still 1, so the bubble closes sideways. The
    // transform already holds its end value although no time has passed.
    EXPECT_NEAR(bubble->transform().a, 0, 1e-9);
    EXPECT_EQ(bubble->transform().d, 1);
    // The two steps bracket the end of the fold: still on the page at 0.29 seconds, gone by 0.31.
    driver->advance(0.29);
    EXPECT_EQ(bubble->superview(), page);
    driver->advance(0.02);
    EXPECT_EQ(bubble->superview(), nullptr);
    EXPECT_FALSE(driver->sees("电脑编辑代替手机输入"));
    EXPECT_EQ(kit::View::animationsInFlight(), 0);
}

// ---- Pop-up base ----

class AlertOnWindow : public BlankScreenTest {
protected:
    void SetUp() override {
        // The base set-up has to run first, since the lines below use its driver and window.
        BlankScreenTest::SetUp();
        alert = std::make_shared<BaseAlertView>(driver->window()->bounds());
        auto note = std::make_shared<kit::Label>(kit::Rect{20, 20, 240, 20});
        note->setText("加油成功");
        alert->mainView->addSubview(note);
        driver->window()->addSubview(alert);
        alert->show();
        driver->settle();
    }
    std::shared_ptr<BaseAlertView> alert;
};

TEST_F(AlertOnWindow, ShowsTheCentredPanelOverADimmedScreen) {
    // Centred on a 375 by 667 window: (375 - 280) / 2 = 47.5 and (667 - 300) / 2 = 183.5.
    EXPECT_EQ(alert->mainView->frame(), (kit::Rect{47.5, 183.5, 280, 300}));
    EXPECT_EQ(alert->mainView->layer().cornerRadius, 5);
    EXPECT_EQ(alert->mainView->backgroundColor, kit::Color::white());
    EXPECT_EQ(alert->backView->frame(), driver->window()->bounds());
    // Springing out: final state at once, the spring's end on the clock.
    EXPECT_TRUE(alert->backView->transform().isIdentity());
    EXPECT_EQ(alert->backgroundColor, kit::Color::black().withAlpha(0.5));
    // Settling in SetUp does not run the spring out, so the tap tests first advance 0.3 seconds.
    EXPECT_GT(kit::View::animationsInFlight(), 0);
    driver->advance(0.3);
    EXPECT_EQ(kit::View::animationsInFlight(), 0);
    EXPECT_TRUE(driver->sees("加油成功"));
}

TEST_F(AlertOnWindow, ATapInsideThePanelKeepsItOpen) {
    driver->advance(0.3);
    ASSERT_TRUE(driver->tap(alert->mainView)) << driver->lastError();
    ASSERT_TRUE(driver->tap("加油成功")) << driver->lastError();
    // Well past the 0.3 seconds a fade takes, so a dismissal started by either tap would have
    // removed the alert by now.
    driver->advance(1);
    EXPECT_EQ(alert->superview(), driver->window());
    EXPECT_TRUE(driver->sees("加油成功"));
}

TEST_F(AlertOnWindow, ATapOnTheDimmedAreaFadesItOut) {
    driver->advance(0.3);
    ASSERT_TRUE(driver->tap(alert)) << driver->lastError();
    EXPECT_EQ(alert->backgroundColor, kit::Color::black().withAlpha(0));
    EXPECT_EQ(alert->backView->alpha, 0);
    // The alert is already fully transparent but must stay in the window until the fade's time is
    // up.
    EXPECT_EQ(alert->superview(), driver->window());
    driver->advance(0.3);
    EXPECT_EQ(alert->superview(), nullptr);
    EXPECT_FALSE(driver->sees("加油成功"));
}

TEST_F(AlertOnWindow, AShowDuringTheFadeKeepsItUp) {
    alert->dismiss();
    alert->dismiss();
    // Showing again must restore the opacity and also stop the pending fade from removing the
    // alert when its time comes, which the one-second advance goes past.
    alert->show();
    driver->advance(1);
    EXPECT_EQ(alert->superview(), driver->window());
    EXPECT_EQ(alert->backView->alpha, 1);
    EXPECT_TRUE(driver->sees("加油成功"));
    // A dismissal after the interrupted one must still work, so show may not leave the alert
    // unable to close.
    alert->dismiss();
    driver->advance(0.3);
    EXPECT_EQ(alert->superview(), nullptr);
}

}  // namespace
}  // namespace client
