// A pop-up card and a tap on the dimmed background beside it: it closes the
// card, unless the card must be answered through its own buttons.

#include <gtest/gtest.h>

#include <memory>

#include "kit/testing/Driver.h"
#include "kit/ui/Label.h"
#include "kit/ui/Window.h"
#include "src/ui/PopupController.h"
#include "tests/src/ui/UiTest.h"

namespace client {
namespace {

using testsupport::BlankScreenTest;

TEST_F(BlankScreenTest, ABackgroundTapClosesAPopUpUnlessTurnedOff) {
    for (const bool closes : {true, false}) {
        auto card = std::make_shared<kit::Label>(kit::Rect{0, 0, 200, 100});
        card->setText("请选择页码");
        auto popup = std::make_shared<PopupController>(card);
        popup->closesOnBackgroundTap = closes;
        popup->showOver(*driver->window()->rootViewController()->view());
        driver->settle();
        ASSERT_TRUE(driver->sees("请选择页码"));
        ASSERT_TRUE(driver->tapAt({20, 20}));
        driver->advance(1);
        EXPECT_EQ(driver->sees("请选择页码"), !closes) << closes;
        popup->dismiss();
        driver->advance(1);
        popup.reset();
    }
}

}  // namespace
}  // namespace client
