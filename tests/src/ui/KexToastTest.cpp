/*
 * Follows a toast through its whole life on the driver's clock: a dot fades in, grows into a bar,
 * shows its text, shrinks back and leaves the window. Each test calls showToastWithText, finds the
 * toast among the window's children and advances in steps that stop at or just before a change.
 * The steps add up, so altering one of them shifts every later check in that test.
 */
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "kit/testing/Driver.h"
#include "kit/ui/TextMetrics.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "src/ui/KexToast.h"
#include "tests/src/ui/UiTest.h"

namespace client {
namespace {

class KexToastTest : public testsupport::BlankScreenTest {
protected:
    // Gives the toasts in the order of the window's children, so front() is the oldest and back()
    // the newest.
    std::vector<std::shared_ptr<KexToast>> toasts() const {
        std::vector<std::shared_ptr<KexToast>> out;
        for (auto& v : driver->window()->subviews()) {
            if (auto t = std::dynamic_pointer_cast<KexToast>(v)) out.push_back(t);
        }
        return out;
    }
    static const kit::Label& labelOf(const KexToast& toast) {
        // A static label stands in when there is none, so the returned reference does not dangle.
        // Otherwise it points at the label the toast owns and lasts no longer than that.
        static const kit::Label none;
        if (toast.subviews().empty()) return none;
        auto label = std::dynamic_pointer_cast<kit::Label>(toast.subviews().front());
        return label ? *label : none;
    }
};

TEST_F(KexToastTest, RisesGrowsStaysShrinksAndGoesOnTheClock) {
    const std::string text = "分享成功，托凡币+5";
    KexToast::showToastWithText(text, 55, 2);
    auto all = toasts();
    ASSERT_EQ(all.size(), 1u);
    auto toast = all.front();
    const kit::Rect dot(182.5, 667 - 70.5, 10, 10);
    const double width = std::ceil(kit::TextMetrics::width(text, kit::Font::system(14))) + 50;
    // The bar is 36 high with its bottom edge 55 above the screen's, hence 667 - 91. Both frames
    // are centred on 187.5, so the toast grows evenly to both sides.
    const kit::Rect bar(187.5 - width / 2, 667 - 91, width, 36);

    EXPECT_EQ(toast->frame(), dot);
    EXPECT_EQ(toast->backgroundColor, kit::Color::rgb(255, 205, 52));
    EXPECT_EQ(toast->layer().contents->name(), "kex_toast_bg");
    EXPECT_FALSE(driver->sees(text));

    driver->advance(0.2);  // faded in, growing into the bar
    EXPECT_EQ(toast->alpha, 1);
    EXPECT_EQ(toast->frame(), bar);
    EXPECT_FALSE(driver->sees(text));
    driver->advance(0.3);  // the text is put in
    EXPECT_TRUE(driver->sees(text)) << driver->tree();
    driver->advance(2.4);  // 2.9 s
    EXPECT_TRUE(driver->sees(text));
    EXPECT_EQ(toast->frame(), bar);
    driver->advance(0.1);  // 3.0 s: the text clears and the bar shrinks
    EXPECT_EQ(toast->frame(), dot);
    EXPECT_EQ(toasts().size(), 1u);
    EXPECT_EQ(labelOf(*toast).text(), "");
    // Drawn while it shrinks, so listed on the screen until it is gone.
    EXPECT_EQ(toast->alpha, 1);
    EXPECT_NE(driver->tree().find("KexToast"), std::string::npos) << driver->tree();
    driver->advance(0.59);
    EXPECT_EQ(toast->alpha, 1);
    EXPECT_NE(driver->tree().find("KexToast"), std::string::npos) << driver->tree();
    driver->advance(0.01);  // 3.6 s: gone
    EXPECT_TRUE(toasts().empty());
    EXPECT_EQ(toast->alpha, 0);

    // The toast and the list above both hold it. Once they let go, the weak pointer expires only
    // if no timer, animation or view still has a reference.
    std::weak_ptr<KexToast> weak = toast;
    toast.reset();
    all.clear();
    EXPECT_TRUE(weak.expired()) << "nobody keeps a finished toast";
}

TEST_F(KexToastTest, BarWidthFollowsTheTextOnOneLine) {
    const std::string wide(60, 'W');
    // Empty text leaves just the padding of 50.
    const std::vector<std::pair<std::string, double>> cases = {{"", 50}, {wide, std::ceil(kit::TextMetrics::width(wide, kit::Font::system(14))) + 50}};
    for (const auto& [text, width] : cases) {
        SCOPED_TRACE(text);
        KexToast::showToastWithText(text, 55, 2);
        auto toast = toasts().back();
        driver->advance(1.0);
        EXPECT_EQ(toast->frame().width, width);
        EXPECT_EQ(toast->frame().midX(), 187.5) << "centred, ends outside a narrow screen";
        // Four seconds in total, beyond the 3.6 a toast lasts, so back() finds the right one in
        // the next round.
        driver->advance(3);
    }
}

TEST_F(KexToastTest, TwoCallsShowTwoToastsAtTheSamePlaceEachOnItsOwnTimeline) {
    KexToast::showToastWithText("签到", 55, 2);
    driver->advance(1.0);
    KexToast::showToastWithText("评论成功,托凡币+2,经验值+5", 55, 2);
    auto both = toasts();
    ASSERT_EQ(both.size(), 2u);
    // The second toast is only 2.6 seconds old here and goes a second later, at its own 3.6.
    driver->advance(2.6);  // the first is gone at 3.6 s
    auto left = toasts();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.front(), both.back());
    driver->advance(1.0);
    EXPECT_TRUE(toasts().empty());
}

TEST_F(KexToastTest, ShortDurationShrinksSoonerWithItsText) {
    KexToast::showToastWithText("经验值+5", 55, 1);
    auto toast = toasts().front();
    // One second less of duration moves the shrinking from 3.0 to 2.0 and the end from 3.6 to 2.6.
    // The text is still set when the bar shrinks, unlike with a duration of 2.
    driver->advance(2.0);  // the bar starts to shrink after one second at full width
    EXPECT_EQ(toast->frame().width, 10);
    EXPECT_EQ(labelOf(*toast).text(), "经验值+5");
    driver->advance(0.6);
    EXPECT_TRUE(toasts().empty());
}

}  // namespace
}  // namespace client
