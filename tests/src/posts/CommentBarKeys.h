#pragma once
// The comment bar's emoji key tapped while writing, on a screen whose tap
// does not end editing: the keys change in place and never go down.

#include <gtest/gtest.h>

#include "kit/foundation/NotificationCenter.h"
#include "kit/testing/Driver.h"
#include "kit/ui/Keyboard.h"
#include "src/posts/CommentView.h"

namespace client::testsupport {

inline void expectEmojiKeyKeepsTheKeysUp(kit::testing::Driver& driver, CommentView& bar) {
    int hides = 0;
    auto observer = kit::NotificationCenter::defaultCenter().addObserver(
        kit::Keyboard::willHideNotification, [&](const kit::Notification&) { ++hides; });
    ASSERT_TRUE(driver.tap(bar.keyboardTypeButton)) << driver.lastError();
    driver.advance(0.5);
    EXPECT_EQ(hides, 0) << "the keys went down";
    EXPECT_EQ(driver.editingView(), bar.textView->textView);
    EXPECT_TRUE(kit::Keyboard::isVisible());
    EXPECT_EQ(bar.textView->textView->inputView, bar.keyboard) << "the emoji keys";
    EXPECT_DOUBLE_EQ(bar.editView->frame().maxY(), kit::Keyboard::shownFrame().y);
}

}  // namespace client::testsupport
