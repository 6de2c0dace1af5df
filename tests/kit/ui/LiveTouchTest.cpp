// One finger on a window as it happens: what controls, scroll views, sliders
// and recognizers under it feel at each down, move and lift.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/LiveTouch.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/Slider.h"
#include "kit/ui/TouchTracker.h"
#include "kit/ui/Window.h"
#include "tests/kit/ui/ScrollAndPadFixture.h"

namespace kit::live_touch_test {

using Log = std::vector<std::string>;

// Every touch event of a control, by name, in order.
void logTouches(Control& control, Log& log) {
    const std::pair<unsigned, const char*> events[] = {
        {ControlEvent::TouchDown, "down"},           {ControlEvent::TouchDragInside, "drag inside"},
        {ControlEvent::TouchDragOutside, "drag outside"}, {ControlEvent::TouchDragEnter, "enter"},
        {ControlEvent::TouchDragExit, "exit"},        {ControlEvent::TouchUpInside, "up inside"},
        {ControlEvent::TouchUpOutside, "up outside"}, {ControlEvent::TouchCancel, "cancel"},
        {ControlEvent::ValueChanged, "value"},
    };
    for (auto [event, name] : events) {
        control.addTarget(&log, event, [&log, name = std::string(name)] { log.push_back(name); });
    }
}

// A button on the pad.
class LiveTouchTest : public ScrollAndPadTest {
protected:
    void SetUp() override {
        ScrollAndPadTest::SetUp();
        button = std::make_shared<Button>(Rect{20, 20, 100, 40});
        pad->addSubview(button);
        logTouches(*button, log);
        window->layoutIfNeeded();
    }

    std::shared_ptr<Button> button;
    Log log;
};

TEST_F(LiveTouchTest, AControlFeelsTheFingerAsItGoesDownMovesAndLifts) {
    struct Case {
        const char* name;
        std::vector<Point> moves;  // after going down at the button's middle (70, 340)
        Point lift;
        Log whileDown;  // after the down and the moves
        Log atLift;
    };
    const std::vector<Case> cases = {
        {"a tap", {}, {70, 340}, {"down"}, {"up inside"}},
        {"a wobble inside the slop", {{73, 342}}, {73, 342}, {"down", "drag inside"}, {"up inside"}},
        {"off the button and back",
         {{70, 400}, {72, 345}},
         {72, 345},
         {"down", "exit", "drag outside", "enter", "drag inside"},
         {"up inside"}},
        {"lifted away from it", {{200, 420}}, {200, 420}, {"down", "exit", "drag outside"}, {"up outside"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        LiveTouch touch(window);
        touch.began({70, 340}, 0);
        EXPECT_TRUE(button->isHighlighted());
        double t = 0;
        for (const Point& p : c.moves) touch.moved(p, t += 0.05);
        EXPECT_EQ(log, c.whileDown);
        EXPECT_EQ(button->isHighlighted(), c.whileDown.back() != "drag outside");
        log.clear();
        touch.ended(c.lift, t + 0.05);
        EXPECT_EQ(log, c.atLift);
        EXPECT_FALSE(button->isHighlighted());
        EXPECT_FALSE(button->isTouched());
    }
}

TEST_F(LiveTouchTest, TheContentFollowsTheFingerPastTheTopWithResistanceAndSettlesAtTheLift) {
    std::vector<bool> draggingAtOffsets;
    scroll->addObserver(this, [&](ScrollView& s, ScrollView::Change c) {
        if (c == ScrollView::Change::ContentOffset) draggingAtOffsets.push_back(s.isDragging());
    });
    LiveTouch touch(window);
    touch.began({160, 100}, 0);
    touch.moved({160, 140}, 0.1);
    EXPECT_TRUE(scroll->isDragging());
    // Past the top the content moves half as far as the finger.
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, -20);
    touch.moved({160, 200}, 0.2);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, -50);
    EXPECT_EQ(draggingAtOffsets, (std::vector<bool>{true, true}));
    // A finger that stopped before lifting: the content goes back to the top.
    touch.ended({160, 200}, 0.6);
    EXPECT_FALSE(scroll->isDragging());
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0);
    scroll->removeObserver(this);
}

TEST_F(LiveTouchTest, AThrownDragCoastsOnWithTheScrollViewsDeceleration) {
    LiveTouch touch(window);
    touch.began({160, 250}, 0);
    for (int i = 1; i <= 9; ++i) touch.moved({160, 250 - 15.0 * i}, 0.01 * i);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 135);
    // Lifted still moving: 150 points in the last tenth of a second.
    touch.ended({160, 100}, 0.1);
    EXPECT_TRUE(scroll->isDecelerating());
    double seconds = 0;
    const Point coast = ViewTouches::coastFor({0, -1500}, scroll->decelerationRate, seconds);
    RunLoop::main().advance(seconds + 0.1);
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_GT(coast.y, 100);
    EXPECT_NEAR(scroll->contentOffset().y, 150 + coast.y, 1);
}

TEST_F(LiveTouchTest, AScrollViewThatTakesTheDragCancelsTheControlsTouch) {
    auto inList = std::make_shared<Button>(Rect{20, 20, 100, 40});
    scroll->addSubview(inList);
    Log listLog;
    logTouches(*inList, listLog);
    LiveTouch touch(window);
    touch.began({70, 40}, 0);
    EXPECT_TRUE(inList->isHighlighted());
    touch.moved({70, 30}, 0.05);
    EXPECT_EQ(listLog, (Log{"down", "cancel"}));
    EXPECT_FALSE(inList->isHighlighted());
    touch.ended({70, 0}, 0.5);
    EXPECT_EQ(listLog, (Log{"down", "cancel"}));
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 40);
}

TEST_F(LiveTouchTest, APanBeginsAndChangesWhileTheFingerMovesAndEndsAtTheLift) {
    Log panLog;
    auto pan = std::make_shared<PanGestureRecognizer>([&](GestureRecognizer& g) {
        auto& p = static_cast<PanGestureRecognizer&>(g);
        const char* states[] = {"possible", "began", "changed", "ended"};
        panLog.push_back(std::string(states[int(g.state())]) + " " + std::to_string(int(p.translationInView().x)));
    });
    pad->addGestureRecognizer(pan);
    LiveTouch touch(window);
    touch.began({200, 400}, 0);
    touch.moved({220, 400}, 0.05);
    touch.moved({260, 400}, 0.1);
    EXPECT_EQ(panLog, (Log{"began 0", "changed 20", "changed 60"}));
    touch.ended({260, 400}, 0.15);
    EXPECT_EQ(panLog.back(), "ended 60");
}

TEST_F(LiveTouchTest, AStillFingerHeldLongReachesALongPressWhichKeepsTheTouch) {
    // Without a recognizer, a long hold is still a press of the button.
    LiveTouch touch(window);
    touch.began({70, 340}, 0);
    EXPECT_FALSE(touch.held(2));
    touch.ended({70, 340}, 2.1);
    EXPECT_EQ(log, (Log{"down", "up inside"}));

    log.clear();
    int presses = 0;
    pad->addGestureRecognizer(std::make_shared<LongPressGestureRecognizer>([&](GestureRecognizer& g) {
        if (g.state() == GestureRecognizer::State::Began) ++presses;
    }));
    touch.began({70, 340}, 3);
    EXPECT_FALSE(touch.held(3.4));
    EXPECT_TRUE(touch.held(3.5));
    EXPECT_FALSE(touch.held(4));
    EXPECT_EQ(presses, 1);
    touch.ended({70, 340}, 4.1);
    EXPECT_EQ(log, (Log{"down", "cancel"}));
}

// A finger that lands beside a sheet sliding in keeps what it landed on:
// the sheet coming to rest under it meanwhile takes none of the touch, not
// the lift's tap, the hold's long press or the drag.  A finger landing on
// the sheet at rest has each of them.
TEST_F(LiveTouchTest, AFingerKeepsTheViewItLandedOnWhileASheetSlidesInUnderIt) {
    window->makeKeyAndVisible();
    const Rect rest{0, 300, 320, 180};
    auto sheet = place<View>(rest);
    auto send = std::make_shared<Button>(Rect{20, 20, 100, 40});
    sheet->addSubview(send);
    Log heard;
    send->addTarget(&heard, ControlEvent::TouchUpInside, [&heard] { heard.push_back("tap"); });
    auto began = [&heard](const char* what) {
        return [&heard, what](GestureRecognizer& g) {
            if (g.state() == GestureRecognizer::State::Began) heard.push_back(what);
        };
    };
    sheet->addGestureRecognizer(std::make_shared<LongPressGestureRecognizer>(began("long press")));
    sheet->addGestureRecognizer(std::make_shared<PanGestureRecognizer>(began("pan")));

    struct Way {
        const char* name;
        std::function<void(LiveTouch&, Point)> finish;  // once the sheet rests
        const char* heard;
    };
    auto now = [] { return Clock::now(); };
    const std::vector<Way> ways = {
        {"lifted where it landed", [&](LiveTouch& f, Point at) { f.ended(at, now()); }, "tap"},
        {"held still",
         [&](LiveTouch& f, Point at) {
             RunLoop::main().advance(TouchTracker::kLongPressSeconds);
             f.held(now());
             f.ended(at, now());
         },
         "long press"},
        {"dragged",
         [&](LiveTouch& f, Point at) {
             f.moved({at.x + 30, at.y}, now());
             f.moved({at.x + 60, at.y}, now() + 0.05);
             f.ended({at.x + 60, at.y}, now() + 0.1);
         },
         "pan"},
    };
    const Point onSend{70, 340};
    for (const Way& way : ways) {
        for (const bool sliding : {true, false}) {
            SCOPED_TRACE(std::string(way.name) + (sliding ? ", the sheet sliding in" : ", the sheet at rest"));
            if (sliding) {
                sheet->setFrame({0, 480, 320, 180});
                View::animate(0.3, [&] { sheet->setFrame(rest); });
                RunLoop::main().advance(0.1);
            }
            heard.clear();
            LiveTouch finger(window);
            finger.began(onSend, now());
            RunLoop::main().advance(0.3);
            way.finish(finger, onSend);
            EXPECT_EQ(heard, sliding ? Log{} : Log{way.heard});
        }
    }
}

TEST_F(LiveTouchTest, ASlidersThumbFollowsTheDragBeforeTheLift) {
    for (bool continuous : {true, false}) {
        SCOPED_TRACE(continuous ? "continuous" : "at the lift");
        auto slider = std::make_shared<Slider>(Rect{10, 100, 228, 30});
        slider->continuous = continuous;
        pad->addSubview(slider);
        Log slid;
        logTouches(*slider, slid);
        LiveTouch touch(window);
        // From the thumb at the left end (its middle 14 points in) to the middle of the track.
        touch.began({24, 415}, 0);
        touch.moved({74, 415}, 0.05);
        touch.moved({124, 415}, 0.1);
        EXPECT_DOUBLE_EQ(slider->value(), 0.5);
        EXPECT_TRUE(slider->isHighlighted());
        EXPECT_EQ(slid, continuous ? (Log{"down", "value", "value"}) : (Log{"down"}));
        touch.ended({124, 415}, 0.15);
        EXPECT_EQ(slid.back(), "up inside");
        EXPECT_EQ(std::count(slid.begin(), slid.end(), "value"), continuous ? 2 : 1);
        slider->removeFromSuperview();
    }
}

TEST_F(LiveTouchTest, ATouchTakenAwayCancelsTheControlAndLetsTheContentSettle) {
    LiveTouch touch(window);
    touch.began({70, 340}, 0);
    touch.cancelled();
    EXPECT_EQ(log, (Log{"down", "cancel"}));
    EXPECT_FALSE(button->isHighlighted());

    touch.began({160, 100}, 1);
    touch.moved({160, 180}, 1.1);
    EXPECT_TRUE(scroll->isDragging());
    touch.cancelled();
    EXPECT_FALSE(scroll->isDragging());
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0);
    EXPECT_FALSE(touch.isDown());
}

// Only a mostly sideways drag begins the pan it decides for.
class Sideways : public GestureRecognizerDelegate {
public:
    bool shouldBegin(GestureRecognizer& g) override {
        const Point t = static_cast<PanGestureRecognizer&>(g).translationInView();
        return std::abs(t.x) > std::abs(t.y);
    }
};

// A pager over the list with a thumb that pans and a panel (a list of its
// own) that pans sideways: the deepest view that takes a drag has it.
TEST_F(LiveTouchTest, TheDeepestViewThatTakesTheDragHasIt) {
    auto pager = place<ScrollView>({0, 0, 320, 300});
    pager->setContentSize({640, 300});
    auto thumb = std::make_shared<Button>(Rect{20, 20, 40, 40});
    pager->addSubview(thumb);
    auto panel = std::make_shared<ScrollView>(Rect{160, 20, 150, 200});
    panel->setContentSize({150, 1000});
    pager->addSubview(panel);
    Log thumbLog;
    logTouches(*thumb, thumbLog);
    double thumbMoved = 0, panelMoved = 0;
    auto thumbPan = std::make_shared<PanGestureRecognizer>(
        [&](GestureRecognizer& g) { thumbMoved = static_cast<PanGestureRecognizer&>(g).translationInView().x; });
    thumb->addGestureRecognizer(thumbPan);
    auto panelPan = std::make_shared<PanGestureRecognizer>(
        [&](GestureRecognizer& g) { panelMoved = static_cast<PanGestureRecognizer&>(g).translationInView().x; });
    auto sideways = std::make_shared<Sideways>();
    panelPan->delegate = sideways;
    panel->addGestureRecognizer(panelPan);
    window->layoutIfNeeded();

    struct Case {
        const char* name;
        Point from, by;
        double thumb, panel, pagerX, panelY;
    };
    const std::vector<Case> cases{
        {"the thumb inside the pager", {40, 40}, {60, 0}, 60, 0, 0, 0},
        {"the panel sideways", {200, 100}, {-50, 0}, 0, -50, 0, 0},
        {"the panel's list up and down", {200, 150}, {0, -80}, 0, 0, 0, 80},
        {"the pager outside them", {100, 250}, {-80, 0}, 0, 0, 80, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        thumbMoved = panelMoved = 0;
        pager->setContentOffset({0, 0});
        panel->setContentOffset({0, 0});
        LiveTouch touch(window);
        touch.began(c.from, 0);
        touch.moved(c.from + Point{c.by.x / 2, c.by.y / 2}, 0.1);
        touch.moved(c.from + c.by, 0.2);
        EXPECT_EQ(thumbMoved, c.thumb);
        EXPECT_EQ(panelMoved, c.panel);
        EXPECT_EQ(pager->contentOffset().x, c.pagerX);
        EXPECT_EQ(panel->contentOffset().y, c.panelY);
        touch.ended(c.from + c.by, 3);
    }
    EXPECT_EQ(thumbLog, (Log{"down", "cancel"})) << "the thumb's pan took its touch, and nothing tapped it";
}

// Touches a person cannot finish: a finger that leaves the window, a second
// press while one is held, a screen replaced under a held press.
TEST_F(LiveTouchTest, AnUnfinishedTouchIsCancelledAndNothingFiresOrStaysHeld) {
    LiveTouch touch(window);
    // The pointer leaves the window holding the button: the window takes the touch away.
    touch.began({70, 340}, 0);
    touch.moved({-30, 340}, 0.1);
    touch.cancelled();
    touch.ended({-30, 340}, 0.2);
    EXPECT_EQ(log, (Log{"down", "exit", "drag outside", "cancel"}));
    EXPECT_FALSE(button->isHighlighted());

    // Another press comes while one is held: the first is cancelled, the second alone fires.
    log.clear();
    auto other = std::make_shared<Button>(Rect{150, 20, 100, 40});
    pad->addSubview(other);
    Log otherLog;
    logTouches(*other, otherLog);
    touch.began({70, 340}, 1);
    touch.began({200, 340}, 1.1);
    touch.ended({200, 340}, 1.2);
    EXPECT_EQ(log, (Log{"down", "cancel"}));
    EXPECT_EQ(otherLog, (Log{"down", "up inside"}));
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_FALSE(other->isHighlighted());

    // The screen under a held press is replaced: the press is cancelled, and the lift taps nothing.
    log.clear();
    touch.began({70, 340}, 2);
    EXPECT_TRUE(button->isHighlighted());
    pad->removeFromSuperview();
    auto screen = place<View>({0, 300, 320, 180});
    int tapsOnNewScreen = 0;
    screen->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++tapsOnNewScreen; }));
    EXPECT_FALSE(touch.held(2.1));
    EXPECT_EQ(log, (Log{"down", "cancel"}));
    EXPECT_FALSE(button->isHighlighted());
    touch.ended({70, 340}, 2.2);
    EXPECT_EQ(log, (Log{"down", "cancel"}));
    EXPECT_EQ(tapsOnNewScreen, 0) << "the lift belongs to the screen that went";
    EXPECT_FALSE(touch.isDown());
}

}  // namespace kit::live_touch_test
