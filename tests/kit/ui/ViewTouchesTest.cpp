// A finger's long presses and wheel turns on the views under it, and the
// back gesture, as the desktop window delivers them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/RunLoop.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/BackNavigation.h"
#include "kit/ui/Button.h"
#include "kit/ui/Color.h"
#include "kit/ui/DropDownMenu.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/ViewTouches.h"
#include "kit/ui/Window.h"
#include "tests/kit/ui/ScrollAndPadFixture.h"

namespace kit::view_touches_test {

class ViewTouchesTest : public ScrollAndPadTest {
protected:
    // The window shows a navigation stack on `bottom` instead of the list and pad.
    std::shared_ptr<NavigationController> showStack(std::shared_ptr<ViewController> bottom) {
        scroll->removeFromSuperview();
        pad->removeFromSuperview();
        auto nav = std::make_shared<NavigationController>(std::move(bottom));
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        return nav;
    }
};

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
    auto bottom = std::make_shared<ViewController>();
    bottom->setTitle("首页");
    auto nav = showStack(bottom);
    EXPECT_EQ(BackNavigation::escape(*window), BackNavigation::Outcome::Nowhere);

    for (bool hideButton : {false, true}) {
        SCOPED_TRACE(hideButton ? "by the edge swipe" : "by the back button");
        auto top = std::make_shared<ViewController>();
        top->setTitle("详情");
        top->navigationItem().setHidesBackButton(hideButton);
        // Each way alone can take the screen back.
        nav->interactivePopGestureRecognizer()->enabled = hideButton;
        nav->pushViewController(top, false);
        RunLoop::main().advance(0);
        EXPECT_EQ(BackNavigation::escape(*window), BackNavigation::Outcome::WentBack);
        RunLoop::main().advance(1);
        EXPECT_EQ(nav->topViewController(), bottom);
    }

    // A back button under something else is out of a finger's reach, and
    // what covers it has no way to close.
    auto top = std::make_shared<ViewController>();
    nav->pushViewController(top, false);
    RunLoop::main().advance(0);
    auto cover = std::make_shared<View>(window->bounds());
    window->addSubview(cover);
    nav->interactivePopGestureRecognizer()->enabled = false;
    EXPECT_EQ(BackNavigation::escape(*window), BackNavigation::Outcome::Held);
    EXPECT_EQ(nav->topViewController(), top);
    cover->removeFromSuperview();
    EXPECT_EQ(BackNavigation::escape(*window), BackNavigation::Outcome::WentBack);
}

TEST_F(ViewTouchesTest, EscapeLeavesTheScreenUnderAnOpenAlertAndPassesAToast) {
    auto bottom = std::make_shared<ViewController>();
    auto nav = showStack(bottom);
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
        EXPECT_EQ(BackNavigation::escape(*window), BackNavigation::Outcome::Held);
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
    EXPECT_EQ(BackNavigation::escape(*window), BackNavigation::Outcome::WentBack);
    RunLoop::main().advance(1);
    EXPECT_EQ(nav->topViewController(), bottom);
}

// What lies over a page inside it: a clear layer a list scrolls through is
// part of the page, a dimming layer over it closes first, by a tap on the
// dimming and not on the card it holds.
TEST_F(ViewTouchesTest, EscapeClosesADimmingLayerInAPageByItsBackdropNotItsCard) {
    auto nav = showStack(std::make_shared<ViewController>());
    auto page = std::make_shared<ViewController>();
    page->setTitle("详情");
    nav->pushViewController(page, false);
    RunLoop::main().advance(0);
    const Rect whole = page->view()->bounds();
    page->view()->addSubview(std::make_shared<ScrollView>(whole));
    page->view()->addSubview(std::make_shared<ScrollView>(whole));  // clear, over the list

    auto dimming = std::make_shared<View>(whole);
    dimming->backgroundColor = Color::black().withAlpha(0.3);
    dimming->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) {
        dimming->hidden = true;
    }));
    auto card = std::make_shared<Button>(Rect{0, whole.height / 3, whole.width, whole.height / 3});
    int cardTaps = 0;
    card->addTarget(nullptr, ControlEvent::TouchUpInside, [&] { ++cardTaps; });
    dimming->addSubview(card);
    page->view()->addSubview(dimming);

    EXPECT_EQ(BackNavigation::escape(*window), BackNavigation::Outcome::Closed);
    EXPECT_TRUE(dimming->hidden);
    EXPECT_EQ(cardTaps, 0);
    EXPECT_EQ(nav->topViewController(), page);
    EXPECT_EQ(BackNavigation::escape(*window), BackNavigation::Outcome::WentBack);
    RunLoop::main().advance(1);
    EXPECT_NE(nav->topViewController(), page);
}

// Something laid over the stack's bar that hides its back button from the
// finger closes first, though it does not dim (a white search over the
// whole screen); laid beside the button, it is part of the page and the
// screen goes.
TEST_F(ViewTouchesTest, EscapeClosesFirstWhatHidesTheBackButton) {
    auto bottom = std::make_shared<ViewController>();
    auto nav = showStack(bottom);
    struct Case {
        const char* name;
        Rect frame;
        BackNavigation::Outcome outcome;
        bool stays;  // the screen and what lies on it
    };
    const Rect whole = window->bounds();
    const Case cases[] = {
        {"over the back button", whole, BackNavigation::Outcome::Closed, true},
        {"under the bar", {0, 64, whole.width, whole.height - 64}, BackNavigation::Outcome::WentBack, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto top = std::make_shared<ViewController>();
        top->setTitle("详情");
        nav->pushViewController(top, false);
        RunLoop::main().advance(0);
        auto search = std::make_shared<View>(c.frame);
        search->backgroundColor = Color::white();
        search->addGestureRecognizer(
            std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { search->removeFromSuperview(); }));
        // Over the bar, in what holds the stack's screens.
        nav->view()->addSubview(search);
        EXPECT_EQ(BackNavigation::escape(*window), c.outcome);
        RunLoop::main().advance(1);
        EXPECT_EQ(nav->topViewController() == top, c.stays);
        EXPECT_EQ(search->superview() != nullptr, c.outcome == BackNavigation::Outcome::WentBack);
        search->removeFromSuperview();
        nav->popToRootViewController(false);
    }
}

// An open drop-down list lies on a cover that hides the back button: back
// closes the list and leaves the page; a second back leaves the page.
TEST_F(ViewTouchesTest, EscapeClosesAnOpenDropDownListBeforeThePage) {
    struct Rows : DropDownMenuDataSource {
        int menuNumberOfRowsInColumn(DropDownMenu&, int) override { return 3; }
        std::string menuTitleForRowAtIndexPath(DropDownMenu&, const IndexPath& ip) override {
            return "类型" + std::to_string(ip.row);
        }
    };
    auto rows = std::make_shared<Rows>();
    auto nav = showStack(std::make_shared<ViewController>());
    auto page = std::make_shared<ViewController>();
    page->setTitle("意见反馈");
    nav->pushViewController(page, false);
    RunLoop::main().advance(0);
    auto menu = std::make_shared<DropDownMenu>(Rect{18, 140, 284, 40});
    menu->dataSource = rows;
    page->view()->addSubview(menu);
    menu->reloadData();
    menu->toggle();
    ASSERT_TRUE(menu->isOpen());

    EXPECT_EQ(BackNavigation::escape(*window), BackNavigation::Outcome::Closed);
    EXPECT_FALSE(menu->isOpen());
    EXPECT_EQ(nav->topViewController(), page);
    EXPECT_EQ(BackNavigation::escape(*window), BackNavigation::Outcome::WentBack);
    RunLoop::main().advance(1);
    EXPECT_NE(nav->topViewController(), page);
}

}  // namespace kit::view_touches_test
