/*
 * Fires gestures and button taps from code and checks which targets run, in what order, and what
 * happens once a view is hidden or a view or target owner is gone. Handlers write to a log or a
 * counter, which is compared after the calls.
 */
#include <gtest/gtest.h>

#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Window.h"
#include "tests/kit/ui/UITest.h"

namespace kit {
namespace {

using GestureTest = testsupport::UITest;

TEST_F(GestureTest, TapLongPressAndPanRunTheirTargetsOnlyOnVisibleViews) {
    auto window = std::make_shared<Window>();
    auto v = std::make_shared<View>(Rect{20, 40, 100, 100});
    window->addSubview(v);
    std::vector<std::string> log;
    auto tap = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer& g) {
        log.push_back("tap " + std::to_string(int(g.locationInView(nullptr).x)));
    });
    v->addGestureRecognizer(tap);
    auto press = std::make_shared<LongPressGestureRecognizer>();
    press->addTarget(v, [&](GestureRecognizer& g) {
        log.push_back(g.state() == GestureRecognizer::State::Began ? "press began" : "press ended");
    });
    v->addGestureRecognizer(press);
    auto pan = std::make_shared<PanGestureRecognizer>();
    pan->addTarget(this, [&](GestureRecognizer& g) {
        if (g.state() == GestureRecognizer::State::Ended) {
            log.push_back("pan " + std::to_string(int(static_cast<PanGestureRecognizer&>(g).translationInView().y)));
        }
    });
    v->addGestureRecognizer(pan);

    EXPECT_TRUE(tap->fire());
    EXPECT_TRUE(press->fire());
    EXPECT_TRUE(pan->drag({10, 10}, {0, 30}));
    // The tap lands in the middle of the view, 20 + 100 / 2 = 70 in the window. One firing of the
    // long press runs its target twice, and the pan reports the 30 it was dragged down.
    EXPECT_EQ(log, (std::vector<std::string>{"tap 70", "press began", "press ended", "pan 30"}));

    log.clear();
    v->hidden = true;
    EXPECT_FALSE(tap->fire());
    v->hidden = false;
    tap->enabled = false;
    EXPECT_FALSE(tap->fire());
    EXPECT_TRUE(log.empty());

    // A view gone takes its recognizers' links with it.
    std::weak_ptr<View> weak = v;
    // The window and the local pointer both let go. The view was also passed to the long press as
    // a target's owner, so its expiry shows that this does not keep it alive.
    v->removeFromSuperview();
    v.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(tap->view(), nullptr);
    EXPECT_FALSE(press->fire());
}

TEST_F(GestureTest, ControlTargetsAreRemovedByOwnerAndSkippedOnceTheOwnerIsGone) {
    auto button = std::make_shared<Button>(Button::Type::System);
    button->setTitle("关注");
    button->setTitle("已关注", ControlState::Selected);
    int taps = 0;
    auto owner = std::make_shared<int>(0);
    button->addTarget(owner, ControlEvent::TouchUpInside, [&] { ++taps; });
    button->addTarget(this, ControlEvent::TouchUpInside, [&](Control& c) { c.setSelected(!c.isSelected()); });
    EXPECT_TRUE(button->userTap());
    EXPECT_EQ(taps, 1);
    // Both actions ran: the second one selected the button, which switches the title shown.
    EXPECT_EQ(button->currentTitle(), "已关注");
    owner.reset();
    button->removeTarget(this);
    // The tap still counts as delivered although no action is left to run.
    EXPECT_TRUE(button->userTap());
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(button->actionCount(ControlEvent::TouchUpInside), 0u);
    button->setEnabled(false);
    EXPECT_FALSE(button->userTap());
}

}  // namespace
}  // namespace kit
