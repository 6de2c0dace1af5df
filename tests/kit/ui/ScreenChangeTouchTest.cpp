// No touch acts while a screen is pushed, popped, presented or dismissed:
// a second quick tap lands on nothing, not on the screen that the change
// uncovers, whichever way the finger comes (a tap at a point, a finger on
// the window, a double tap, a long press, the mouse's wheel).  Once the change has ended on
// the clock the same touch acts.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/testing/Driver.h"
#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/LiveTouch.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TapDispatch.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/ViewTouches.h"
#include "kit/ui/Window.h"
#include "tests/kit/ui/UITest.h"

namespace kit::screen_change_touch_test {

using Log = std::vector<std::string>;

// Where every screen here has its one button, and its list.
constexpr Point kSpot{120, 200};
constexpr Point kOnTheList{120, 400};

// A screen with a button at the same place as every other's, which logs
// the screen's name when it is tapped, held or tapped twice.
class Page : public ViewController {
public:
    Page(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
    void viewDidLoad() override {
        button = std::make_shared<Button>(Rect{20, 180, 200, 40});
        button->setTitle(name_);
        button->addTarget(this, ControlEvent::TouchUpInside, [this] { log_.push_back(name_); });
        auto twice =
            std::make_shared<TapGestureRecognizer>([this](GestureRecognizer&) { log_.push_back(name_ + " twice"); });
        twice->numberOfTapsRequired = 2;
        view()->addGestureRecognizer(twice);
        view()->addGestureRecognizer(std::make_shared<LongPressGestureRecognizer>(
            [this](GestureRecognizer& g) {
                if (g.state() == GestureRecognizer::State::Began) log_.push_back(name_ + " held");
            }));
        view()->addSubview(button);
        auto list = std::make_shared<ScrollView>(Rect{0, 300, 375, 200});
        list->setContentSize({375, 1000});
        view()->addSubview(list);
    }
    std::shared_ptr<Button> button;

private:
    std::string name_;
    Log& log_;
};

class ScreenChangeTouchTest : public testsupport::UITest {
protected:
    std::shared_ptr<Page> page(const std::string& name) { return std::make_shared<Page>(name, log); }
    Log log;
};

TEST_F(ScreenChangeTouchTest, NoTouchActsUntilTheScreenChangeEnds) {
    struct Case {
        const char* name;
        // Run on the home screen at rest: sets up, then starts the change.
        std::function<void(NavigationController& nav)> change;
        std::string after;  // the screen whose button a tap reaches once it has ended
    };
    const std::vector<Case> cases = {
        {"push", [this](NavigationController& nav) { nav.pushViewController(page("page"), true); }, "page"},
        {"pop",
         [this](NavigationController& nav) {
             nav.pushViewController(page("page"), false);
             nav.popViewController(true);
         },
         "home"},
        {"present", [this](NavigationController& nav) { nav.presentViewController(page("sheet"), true); }, "sheet"},
        {"dismiss",
         [this](NavigationController& nav) {
             nav.presentViewController(page("sheet"), false);
             nav.dismissViewController(true);
         },
         "home"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto home = page("home");
        auto nav = std::make_shared<NavigationController>(home);
        testing::Driver driver(nav);
        c.change(*nav);
        driver.settle();
        ASSERT_TRUE(ViewController::transitionsRunning());

        // 40 ms after the change began: a tap at the point, a finger on the
        // window, two quick taps, a finger held.
        log.clear();
        driver.advance(0.04);
        EXPECT_FALSE(driver.tapAt(kSpot));
        LiveTouch finger(driver.window());
        finger.began(kSpot, 0);
        auto held = std::dynamic_pointer_cast<Button>(driver.window()->hitTest(kSpot));
        EXPECT_FALSE(held && held->isHighlighted()) << "nothing is held down";
        finger.ended(kSpot, 0.04);
        EXPECT_FALSE(TapDispatch::doubleTap(driver.window()->hitTest(kSpot), kSpot, driver.window().get()));
        EXPECT_FALSE(ViewTouches(driver.window()).longPress(kSpot));
        EXPECT_FALSE(ViewTouches(driver.window()).wheel(kOnTheList, {0, -1}));
        EXPECT_EQ(log, Log{});

        // The same touches once the clock has passed the change's end.
        driver.advance(ViewController::transitionDuration);
        ASSERT_FALSE(ViewController::transitionsRunning());
        EXPECT_TRUE(driver.tapAt(kSpot)) << driver.lastError();
        finger.began(kSpot, 1);
        finger.ended(kSpot, 1.04);
        EXPECT_TRUE(TapDispatch::doubleTap(driver.window()->hitTest(kSpot), kSpot, driver.window().get()));
        EXPECT_TRUE(ViewTouches(driver.window()).longPress(kSpot));
        EXPECT_TRUE(ViewTouches(driver.window()).wheel(kOnTheList, {0, -1}));
        EXPECT_EQ(log, (Log{c.after, c.after, c.after + " twice", c.after + " held"}));
    }
}

// A person aims at a screen at rest: the driver's tap on a text lets a
// change under way end, then taps what the text shows there.
TEST_F(ScreenChangeTouchTest, AnAimedTapWaitsForTheScreenToRest) {
    auto home = page("home");
    auto nav = std::make_shared<NavigationController>(home);
    testing::Driver driver(nav);
    nav->pushViewController(page("page"), true);
    driver.settle();
    ASSERT_TRUE(driver.tap("page")) << driver.lastError();
    EXPECT_FALSE(ViewController::transitionsRunning());
    EXPECT_EQ(log, Log{"page"});
}

}  // namespace kit::screen_change_touch_test
