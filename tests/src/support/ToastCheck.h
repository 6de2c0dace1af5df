#pragma once
// The toast a screen shows: its words, how far above the bottom of the
// window it stands and how long it stays on the clock.  Plain toasts and
// the rising reward toasts alike.

#include <gtest/gtest.h>

#include <string>

#include "kit/testing/Driver.h"
#include "kit/ui/Toast.h"
#include "kit/ui/Label.h"
#include "kit/ui/Window.h"
#include "src/ui/KexToast.h"

namespace client::testsupport {

inline void expectToast(kit::testing::Driver& driver, const std::string& text, double aboveBottom, double seconds) {
    auto toast = kit::Toast::current();
    ASSERT_TRUE(toast) << text;
    EXPECT_EQ(toast->text(), text);
    EXPECT_DOUBLE_EQ(driver.window()->bounds().height - toast->frame().maxY(), aboveBottom) << text;
    driver.advance(seconds - 0.05);
    EXPECT_EQ(kit::Toast::current(), toast) << text;
    driver.advance(0.1);
    EXPECT_EQ(kit::Toast::current(), nullptr) << text;
}

// A reward toast just called: its text is in once it has grown, it stands
// aboveBottom points up, and it starts to shrink `seconds` after the bar is whole.
inline void expectRewardToast(kit::testing::Driver& driver, const std::string& textStart, double aboveBottom,
                              double seconds) {
    constexpr double kGrown = 1.0;   // faded in and grown into the bar
    constexpr double kTextIn = 0.5;  // the text is put in
    driver.advance(kTextIn);
    std::shared_ptr<client::KexToast> toast;
    for (const auto& v : driver.window()->subviews()) {
        auto t = std::dynamic_pointer_cast<client::KexToast>(v);
        auto label = t && !t->subviews().empty() ? std::dynamic_pointer_cast<kit::Label>(t->subviews().front()) : nullptr;
        if (label && label->text().rfind(textStart, 0) == 0) toast = t;
    }
    ASSERT_TRUE(toast) << textStart << "\n" << driver.tree();
    driver.advance(kGrown - kTextIn);
    const kit::Rect bar = toast->frame();
    EXPECT_DOUBLE_EQ(driver.window()->bounds().height - bar.maxY(), aboveBottom) << textStart;
    driver.advance(seconds - 0.05);
    EXPECT_EQ(toast->frame(), bar) << textStart;
    driver.advance(0.1);
    EXPECT_LT(toast->frame().width, bar.width) << textStart << " shrinks after " << seconds << " s";
}

}  // namespace client::testsupport
