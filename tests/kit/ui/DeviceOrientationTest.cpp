// Turning the interface: only to what the visible screen supports, with the
// screen's size, the key window and its root following, and one change
// notification per turn.

#include <gtest/gtest.h>

#include <memory>

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Screen.h"
#include "kit/testing/Driver.h"
#include "kit/ui/DeviceOrientation.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "tests/kit/ui/UITest.h"

namespace device_orientation_test {

using kit::DeviceOrientation;
using kit::InterfaceOrientation;

// A screen whose supported orientations are whatever mask the test hands it, so the same class
// serves as the turnable and the fixed screen.
class Turnable : public kit::ViewController {
public:
    explicit Turnable(unsigned mask) : mask_(mask) {}
    unsigned supportedOrientations() const override { return mask_; }

private:
    unsigned mask_;
};

class DeviceOrientationTest : public kit::testsupport::UITest {
protected:
    int posts() const { return posts_; }
    // Called after the driver is built, so that posts_ counts only what the turns in the test body
    // post.
    void observe() {
        token_ = kit::NotificationCenter::defaultCenter().addObserver(kit::kStatusBarOrientationDidChange,
                                                                      [this](const kit::Notification&) { ++posts_; });
    }

private:
    int posts_ = 0;
    kit::ObserverToken token_;
};

TEST_F(DeviceOrientationTest, TurnsToLandscapeAndBackWhenTheScreenAllows) {
    auto screen = std::make_shared<Turnable>(kit::Orientation::All);
    auto nav = std::make_shared<kit::NavigationController>(screen);
    // The driver starts with an upright screen of 320 x 568; each turn between upright and
    // sideways swaps these two sides.
    kit::testing::Driver driver(nav, {320, 568});
    observe();
    EXPECT_EQ(DeviceOrientation::statusBarOrientation(), InterfaceOrientation::Portrait);

    ASSERT_TRUE(DeviceOrientation::force(InterfaceOrientation::LandscapeRight));
    EXPECT_TRUE(DeviceOrientation::isLandscape(DeviceOrientation::statusBarOrientation()));
    EXPECT_EQ(kit::Screen::main().width, 568);
    EXPECT_EQ(kit::Screen::main().height, 320);
    EXPECT_EQ(driver.window()->frame(), kit::Rect(0, 0, 568, 320));
    // The screen sits inside a navigation controller, so the new size has to pass from the window
    // through the root to the child's view.
    EXPECT_EQ(screen->view()->frame().size(), (kit::Size{568, 320}));
    EXPECT_EQ(posts(), 1);

    // Already there, or the other landscape: no swap of the sides.
    EXPECT_FALSE(DeviceOrientation::force(InterfaceOrientation::LandscapeRight));
    // Going from one landscape to the other is a real turn and posts again, but the width stays at
    // 568. Only the repeated request above was refused without a post.
    ASSERT_TRUE(DeviceOrientation::force(InterfaceOrientation::LandscapeLeft));
    EXPECT_EQ(kit::Screen::main().width, 568);
    EXPECT_EQ(posts(), 2);

    ASSERT_TRUE(DeviceOrientation::force(InterfaceOrientation::Portrait));
    EXPECT_EQ(kit::Screen::main().width, 320);
    EXPECT_EQ(screen->view()->frame().size(), (kit::Size{320, 568}));
    EXPECT_EQ(posts(), 3);
}

TEST_F(DeviceOrientationTest, APortraitOnlyScreenStaysAndNothingIsPosted) {
    auto screen = std::make_shared<Turnable>(kit::Orientation::Portrait);
    kit::testing::Driver driver(screen);
    observe();
    // Landscape is refused because the mask lacks it. Unknown is refused too, and neither call
    // touches the orientation, the screen's size or the count of posts.
    EXPECT_FALSE(DeviceOrientation::force(InterfaceOrientation::LandscapeRight));
    EXPECT_FALSE(DeviceOrientation::force(InterfaceOrientation::Unknown));
    EXPECT_EQ(DeviceOrientation::statusBarOrientation(), InterfaceOrientation::Portrait);
    // Given no size, the driver sets up a screen 375 wide; a turn would have changed this width.
    EXPECT_EQ(kit::Screen::main().width, 375);
    EXPECT_EQ(posts(), 0);
}

}  // namespace device_orientation_test
