// A finger's drags, flicks, long presses and wheel turns on the views under
// it, and the back gesture, as the desktop window delivers them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/RunLoop.h"
#include "kit/ui/BackNavigation.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/ViewTouches.h"
#include "kit/ui/Window.h"
#include "tests/kit/ui/UITest.h"

namespace kit::view_touches_test {

class ViewTouchesTest : public testsupport::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        window = std::make_shared<Window>(Rect{0, 0, 320, 480});
        scroll = std::make_shared<ScrollView>(Rect{0, 0, 320, 300});
        scroll->setContentSize({320, 3000});
        window->addSubview(scroll);
        pad = std::make_shared<View>(Rect{0, 300, 320, 180});
        window->addSubview(pad);
        window->layoutIfNeeded();
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<ScrollView> scroll;
    std::shared_ptr<View> pad;
};

TEST_F(ViewTouchesTest, TheContentFollowsADragAndAFlickCoastsOnWithTheScrollViewsDeceleration) {
    ViewTouches touches(window);
    touches.dragMoved({160, 200}, {0, -50});
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 50);
    touches.dragMoved({160, 200}, {0, -120});
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 120);
    // A slow lift ends where the finger left it.
    EXPECT_TRUE(touches.dragEnded({160, 200}, {0, -120}, {0, -100}));
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 120);

    // A quick one coasts on, as far as the scroll view's deceleration takes it.
    EXPECT_TRUE(touches.dragEnded({160, 200}, {0, -100}, {0, -1500}));
    double seconds = 0;
    const Point coast = ViewTouches::coastFor({0, -1500}, scroll->decelerationRate, seconds);
    RunLoop::main().advance(seconds + 0.1);
    // The content goes on the way the finger threw it.
    EXPECT_GT(coast.y, 100);
    EXPECT_NEAR(scroll->contentOffset().y, 220 + coast.y, 1);
}

TEST_F(ViewTouchesTest, WheelAndPanOutsideAScrollView) {
    ViewTouches touches(window);
    // Two notches down the content; nothing to scroll under the pad.
    EXPECT_TRUE(touches.wheel({160, 100}, {0, -2}));
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 80);
    // Back up, held at the top edge; then at the top there is nowhere to go.
    EXPECT_TRUE(touches.wheel({160, 100}, {0, 5}));
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0);
    EXPECT_FALSE(touches.wheel({160, 100}, {0, 1}));
    EXPECT_FALSE(touches.wheel({160, 400}, {0, -2}));

    std::vector<std::string> log;
    auto pan = std::make_shared<PanGestureRecognizer>();
    pan->addTarget(this, [&](GestureRecognizer& g) {
        if (g.state() == GestureRecognizer::State::Ended) {
            log.push_back("pan " + std::to_string(int(static_cast<PanGestureRecognizer&>(g).translationInView().x)));
        }
    });
    pad->addGestureRecognizer(pan);
    auto press = std::make_shared<LongPressGestureRecognizer>([&](GestureRecognizer& g) {
        if (g.state() == GestureRecognizer::State::Began) log.push_back("press");
    });
    pad->addGestureRecognizer(press);
    EXPECT_TRUE(touches.dragEnded({100, 400}, {60, 0}, {0, 0}));
    EXPECT_TRUE(touches.longPress({100, 400}));
    EXPECT_FALSE(touches.longPress({100, 100}));
    EXPECT_EQ(log, (std::vector<std::string>{"pan 60", "press"}));
}

TEST_F(ViewTouchesTest, BackTapsTheBackButtonOrSwipesFromTheEdge) {
    scroll->removeFromSuperview();
    pad->removeFromSuperview();
    auto bottom = std::make_shared<ViewController>();
    bottom->setTitle("首页");
    auto nav = std::make_shared<NavigationController>(bottom);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    EXPECT_EQ(BackNavigation::stackToPop(*window), nullptr);
    EXPECT_FALSE(BackNavigation::goBack(*window));

    for (bool hideButton : {false, true}) {
        SCOPED_TRACE(hideButton ? "by the edge swipe" : "by the back button");
        auto top = std::make_shared<ViewController>();
        top->setTitle("详情");
        top->navigationItem().setHidesBackButton(hideButton);
        // Each way alone can take the screen back.
        nav->interactivePopGestureRecognizer()->enabled = hideButton;
        nav->pushViewController(top, false);
        RunLoop::main().advance(0);
        EXPECT_EQ(BackNavigation::stackToPop(*window), nav);
        EXPECT_TRUE(BackNavigation::goBack(*window));
        RunLoop::main().advance(1);
        EXPECT_EQ(nav->topViewController(), bottom);
    }

    // A back button under something else is out of a finger's reach.
    auto top = std::make_shared<ViewController>();
    nav->pushViewController(top, false);
    RunLoop::main().advance(0);
    auto cover = std::make_shared<View>(window->bounds());
    window->addSubview(cover);
    nav->interactivePopGestureRecognizer()->enabled = false;
    EXPECT_FALSE(BackNavigation::goBack(*window));
    EXPECT_EQ(nav->topViewController(), top);
    cover->removeFromSuperview();
    EXPECT_TRUE(BackNavigation::goBack(*window));
}

}  // namespace kit::view_touches_test
