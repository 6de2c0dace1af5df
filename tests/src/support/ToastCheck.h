#pragma once
// The toast a screen shows: its words, how far above the bottom of the
// window it stands and how long it stays on the clock.

#include <gtest/gtest.h>

#include <string>

#include "kit/testing/Driver.h"
#include "kit/ui/Toast.h"
#include "kit/ui/Window.h"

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

}  // namespace client::testsupport
