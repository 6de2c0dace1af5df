// A finger's long presses and wheel turns on the views under it, and the
// back gesture, as the desktop window delivers them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/RunLoop.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/BackNavigation.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/ViewTouches.h"
#include "kit/ui/Window.h"
#include "tests/kit/ui/ScrollAndPadFixture.h"

namespace kit::view_touches_test {

using ViewTouchesTest = ScrollAndPadTest;

TEST_F(ViewTouchesTest, TheWheelScrollsWhatIsUnderThePointerAndALongPressReachesItsRecognizer) {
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
    auto press = std::make_shared<LongPressGestureRecognizer>([&](GestureRecognizer& g) {
        if (g.state() == GestureRecognizer::State::Began) log.push_back("press");
    });
    pad->addGestureRecognizer(press);
    EXPECT_TRUE(touches.longPress({100, 400}));
    EXPECT_FALSE(touches.longPress({100, 100}));
    EXPECT_EQ(log, (std::vector<std::string>{"press"}));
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

TEST_F(ViewTouchesTest, EscapeLeavesTheScreenUnderAnOpenAlertAndPassesAToast) {
    scroll->removeFromSuperview();
    pad->removeFromSuperview();
    auto bottom = std::make_shared<ViewController>();
    auto nav = std::make_shared<NavigationController>(bottom);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    auto top = std::make_shared<ViewController>();
    top->setTitle("详情");
    nav->pushViewController(top, false);
    RunLoop::main().advance(0);

    // A finger reaches neither the back button nor the edge under the alert.
    auto alert = std::make_shared<AlertView>("温馨提示", "确定离开吗", std::weak_ptr<AlertViewDelegate>{}, "取消");
    alert->show();
    for (bool edgeOnly : {false, true}) {
        SCOPED_TRACE(edgeOnly ? "by the edge swipe" : "by the back button");
        top->navigationItem().setHidesBackButton(edgeOnly);
        EXPECT_FALSE(BackNavigation::escape(*window));
        RunLoop::main().advance(1);
        EXPECT_EQ(nav->topViewController(), top);
        EXPECT_TRUE(alert->superview());
    }
    top->navigationItem().setHidesBackButton(false);
    ASSERT_TRUE(alert->userTapButton("取消"));

    // A note over the screens that a finger passes through is no obstacle.
    auto note = std::make_shared<View>(Rect{100, 400, 120, 30});
    note->userInteractionEnabled = false;
    window->addOverlay(note);
    EXPECT_TRUE(BackNavigation::escape(*window));
    RunLoop::main().advance(1);
    EXPECT_EQ(nav->topViewController(), bottom);
}

}  // namespace kit::view_touches_test
