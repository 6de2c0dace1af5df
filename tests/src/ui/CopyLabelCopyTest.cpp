/*
 * Drives the copy menu of a label from a long press to the pasteboard. The fixture puts one label
 * on a screen, and the tests fire its recognizer and tap the menu entry by its text through the
 * driver. The menu controller and the pasteboard are shared, so the tests also cover a label that
 * is gone and a second label that takes the menu over.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kit/testing/Driver.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/MenuController.h"
#include "kit/ui/Pasteboard.h"
#include "kit/ui/ViewController.h"
#include "src/ui/CopyLabel.h"
#include "tests/src/ui/UiTest.h"

namespace client {
namespace copy_label_copy_test {

class CopyLabelCopyTest : public testsupport::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        screen = std::make_shared<kit::ViewController>();
        driver = std::make_unique<kit::testing::Driver>(screen);
        floor = std::make_shared<CopyLabel>(kit::Rect{10, 200, 300, 20});
        floor->font = kit::Font::system(14);
        floor->setText("二楼：这车油耗多少？");
        screen->view()->addSubview(floor);
    }
    // Undoes SetUp in reverse: the driver goes before the screen it was built on, and the base
    // teardown runs last.
    void TearDown() override {
        driver.reset();
        screen.reset();
        UiTest::TearDown();
    }
    std::shared_ptr<kit::ViewController> screen;
    std::unique_ptr<kit::testing::Driver> driver;
    std::shared_ptr<CopyLabel> floor;
};

TEST_F(CopyLabelCopyTest, ALongPressShowsTheMenuAndCopyPutsTheTextOnThePasteboard) {
    std::string handedOn;
    kit::Pasteboard::general().setChangeHook([&](const kit::Pasteboard& b) { handedOn = b.string().value_or(""); });
    EXPECT_FALSE(driver->sees("拷贝"));
    // Fires the recognizer directly, so no press has to be timed.
    ASSERT_TRUE(floor->gestureRecognizers().front()->fire());
    EXPECT_TRUE(floor->isMenuVisible());
    EXPECT_TRUE(floor->isFirstResponder());
    EXPECT_EQ(kit::MenuController::shared().targetRect(), floor->shownMenuTarget());
    EXPECT_TRUE(driver->sees("拷贝"));

    ASSERT_TRUE(driver->tap("拷贝"));
    EXPECT_EQ(kit::Pasteboard::general().string(), "二楼：这车油耗多少？");
    // The change hook must see the new text too, not only a later reader of the pasteboard.
    EXPECT_EQ(handedOn, "二楼：这车油耗多少？");
    EXPECT_FALSE(floor->isMenuVisible());
    EXPECT_FALSE(driver->sees("拷贝"));
}

TEST_F(CopyLabelCopyTest, TheMenuOfALabelThatWentAwayCopiesNothing) {
    ASSERT_TRUE(floor->gestureRecognizers().front()->fire());
    floor->removeFromSuperview();
    // Removal and reset drop the references of the superview and the fixture; the menu entry can
    // still be tapped, but has no text to copy.
    floor.reset();
    ASSERT_TRUE(driver->tap("拷贝"));
    EXPECT_FALSE(kit::Pasteboard::general().string().has_value());
}

TEST_F(CopyLabelCopyTest, AnotherMenuReplacesTheLabelsMenu) {
    ASSERT_TRUE(floor->gestureRecognizers().front()->fire());
    auto other = std::make_shared<CopyLabel>(kit::Rect{10, 300, 300, 20});
    other->setText("三楼");
    screen->view()->addSubview(other);
    ASSERT_TRUE(other->gestureRecognizers().front()->fire());
    // Nothing was called on the first label, so it has to notice by itself that the shared menu
    // now belongs to another.
    EXPECT_FALSE(floor->isMenuVisible());
    EXPECT_TRUE(other->isMenuVisible());
    ASSERT_TRUE(driver->tap("拷贝"));
    EXPECT_EQ(kit::Pasteboard::general().string(), "三楼");
}

}  // namespace copy_label_copy_test
}  // namespace client
