/*
 * Checks the driver's held finger: put down on a button, dragged off and back, lifted or
 * cancelled. A button in a bare view controller writes a word to a list for each control event,
 * and the tests compare that list in order. One finger is down at a time, so a touch must be
 * lifted or cancelled before the next touchDown can succeed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/testing/Driver.h"
#include "kit/ui/Button.h"
#include "kit/ui/ViewController.h"
#include "tests/support/FoundationFixture.h"

namespace kit::testing {
namespace {

class DriverHoldTest : public testsupport::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        auto host = std::make_shared<ViewController>();
        button = std::make_shared<Button>(Rect{20, 100, 200, 50});
        button->setTitle("Hold");
        // A second title for the highlighted state lets a test see through the driver that the
        // pressed look is really on screen.
        button->setTitle("Release", ControlState::Highlighted);
        const std::pair<unsigned, const char*> names[] = {
            {ControlEvent::TouchDown, "down"},        {ControlEvent::TouchDragExit, "exit"},
            {ControlEvent::TouchDragEnter, "enter"},  {ControlEvent::TouchDragOutside, "outside"},
            {ControlEvent::TouchDragInside, "inside"}, {ControlEvent::TouchUpInside, "up-in"},
            {ControlEvent::TouchUpOutside, "up-out"}, {ControlEvent::TouchCancel, "cancel"},
        };
        for (const auto& [event, name] : names) {
            // The name is copied into the closure as a string, because the closure outlives the
            // loop and the local table.
            button->addTarget(this, event, [this, n = std::string(name)] { events.push_back(n); });
        }
        host->view()->addSubview(button);
        driver = std::make_unique<Driver>(host);
    }
    void TearDown() override {
        driver.reset();
        FoundationTest::TearDown();
    }
    std::shared_ptr<Button> button;
    std::unique_ptr<Driver> driver;
    std::vector<std::string> events;
};

TEST_F(DriverHoldTest, AHeldFingerSlidesOffAndBackThenLifts) {
    ASSERT_TRUE(driver->touchDown("Hold"));
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_TRUE(driver->sees("Release"));
    driver->dragOutside();
    EXPECT_FALSE(button->isHighlighted());
    driver->dragOutside();
    driver->dragInside();
    ASSERT_TRUE(driver->lift());
    // The first dragOutside crosses the edge and gives "exit" and "outside"; the second is already
    // out and gives "outside" alone. Coming back gives "enter" and "inside", so the lift counts as
    // inside.
    EXPECT_EQ(events, (std::vector<std::string>{"down", "exit", "outside", "outside", "enter", "inside", "up-in"}));
    EXPECT_FALSE(button->isHighlighted());
}

TEST_F(DriverHoldTest, LiftingAwayOrCancellingEndsTheTouchThere) {
    driver->touchDown("Hold");
    driver->dragOutside();
    driver->lift();
    driver->touchDown("Hold");
    driver->cancelTouch();
    // Lifting while out gives "up-out" in place of "up-in". The second touch is cancelled without
    // moving, so "cancel" directly follows its "down".
    EXPECT_EQ(events, (std::vector<std::string>{"down", "exit", "outside", "up-out", "down", "cancel"}));
}

TEST_F(DriverHoldTest, NothingToHoldOrLiftIsAFailure) {
    EXPECT_FALSE(driver->lift());
    EXPECT_FALSE(driver->dragOutside());
    EXPECT_FALSE(driver->touchDown("Nowhere"));
    // The title is still there to be found, so it is the disabled state that makes this touch
    // fail.
    button->setEnabled(false);
    EXPECT_FALSE(driver->touchDown("Hold"));
    button->setEnabled(true);
    ASSERT_TRUE(driver->touchDown("Hold"));
    EXPECT_FALSE(driver->touchDown("Hold"));  // one finger at a time
    // A single "down" shows that the refused touches, on the disabled button and with a finger
    // already down, sent no event.
    EXPECT_EQ(events, std::vector<std::string>{"down"});
}

}  // namespace
}  // namespace kit::testing
