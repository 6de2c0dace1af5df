// A tap at a point of a window goes to what a finger there reaches and to
// the first view up from it that answers, as the driver's and the desktop
// window's taps both do.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/RunLoop.h"
#include "kit/ui/AnimationHold.h"
#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Label.h"
#include "kit/ui/PageControl.h"
#include "kit/ui/SegmentedControl.h"
#include "kit/ui/Switch.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TapDispatch.h"
#include "kit/ui/Window.h"
#include "tests/kit/ui/UITest.h"

namespace kit::tap_dispatch_test {

// A window with a panel and a button in it. Whoever answers a tap writes its name to the shared
// log, so the log shows both who acted and in which order.
class TapDispatchTest : public testsupport::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        window = std::make_shared<Window>(Rect{0, 0, 320, 480});
        panel = std::make_shared<View>(Rect{0, 100, 320, 200});
        window->addSubview(panel);
        // In window points the button spans 20..140 across and 120..164 down, because the panel
        // starts at 100. kOnButton is the middle of that and must change along with either frame.
        button = std::make_shared<Button>(Rect{20, 20, 120, 44});
        button->setTitle("关注");
        button->addTarget(this, ControlEvent::TouchUpInside, [this] { log.push_back("button"); });
        panel->addSubview(button);
    }

    // Returns the recognizer so the caller can adjust it or take it off again. The callback copies
    // the name, because the argument may be gone by the time a tap arrives.
    std::shared_ptr<TapGestureRecognizer> tapOn(View& v, const std::string& name, bool cancels = true) {
        auto g = std::make_shared<TapGestureRecognizer>([this, name](GestureRecognizer&) { log.push_back(name); });
        g->cancelsTouchesInView = cancels;
        v.addGestureRecognizer(g);
        return g;
    }

    // The button's middle, in the window.
    static constexpr Point kOnButton{80, 142};
    std::shared_ptr<Window> window;
    std::shared_ptr<View> panel;
    std::shared_ptr<Button> button;
    std::vector<std::string> log;
};

TEST_F(TapDispatchTest, AClickOnAButtonsTitleReachesTheButton) {
    EXPECT_TRUE(TapDispatch::tapAt(*window, kOnButton));
    EXPECT_EQ(log, std::vector<std::string>{"button"});
}

TEST_F(TapDispatchTest, WhatAnswersAndWhoSharesTheTap) {
    struct Case {
        const char* name;
        bool disabled;
        bool panelTap;
        // Matters only when panelTap is set.
        bool panelTapCancels;
        std::vector<std::string> log;
    };
    const std::vector<Case> cases = {
        {"a plain button", false, false, false, {"button"}},
        {"a recognizer above that lets touches through acts first", false, true, false, {"panel", "button"}},
        {"a recognizer above that cancels touches leaves the button alone", false, true, true, {"button"}},
        {"a disabled button lets the tap through to the panel", true, true, true, {"panel"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        // Set for each case, since all of them share the one button.
        button->setEnabled(!c.disabled);
        std::shared_ptr<TapGestureRecognizer> g;
        if (c.panelTap) g = tapOn(*panel, "panel", c.panelTapCancels);
        EXPECT_TRUE(TapDispatch::tapAt(*window, kOnButton));
        EXPECT_EQ(log, c.log);
        // Left on the panel, it would also answer in the cases that follow.
        if (g) panel->removeGestureRecognizer(g);
    }
}

// A recognizer above that lets touches through sees a tap on any control
// before it, and the control then acts for the part under the finger.
TEST_F(TapDispatchTest, ARecognizerAboveSharesATapOnEveryKindOfControlAndTheControlActs) {
    // Stays on the panel for the whole test and lets touches through, so each log below starts
    // with "panel".
    tapOn(*panel, "panel", false);
    auto toggle = std::make_shared<Switch>();
    toggle->setFrame({20, 80, 51, 31});
    auto segments = std::make_shared<SegmentedControl>(std::vector<std::string>{"左", "右"});
    segments->setFrame({100, 80, 120, 30});
    auto pages = std::make_shared<PageControl>(Rect{20, 150, 100, 20});
    pages->setNumberOfPages(3);
    auto field = std::make_shared<TextField>(Rect{150, 150, 150, 30});
    // The controls report a tap through different events, so the target listens for all three. The
    // exact log also shows that one tap brings a single entry, not one for each event.
    const unsigned acts = ControlEvent::TouchUpInside | ControlEvent::ValueChanged | ControlEvent::EditingDidBegin;
    for (const std::shared_ptr<Control>& c : std::vector<std::shared_ptr<Control>>{toggle, segments, pages, field}) {
        panel->addSubview(c);
        // The class name doubles as the log entry and has to match the case's name below.
        c->addTarget(this, acts, [this, name = std::string(c->className())] { log.push_back(name); });
    }
    // Points are in the window, 100 below the panel's own. The segments span 100..220, so 190 is
    // in the right half. The page control spans 20..120, so 100 is right of its middle and moves
    // one page on.
    const struct {
        const char* name;
        Point at;
        std::function<bool()> acted;
    } cases[] = {
        {"button", kOnButton, [] { return true; }},
        {"Switch", {45, 195}, [&] { return toggle->isOn(); }},
        {"SegmentedControl", {190, 195}, [&] { return segments->selectedSegmentIndex() == 1; }},
        {"PageControl", {100, 260}, [&] { return pages->currentPage() == 1; }},
        {"TextField", {225, 265}, [&] { return field->isFirstResponder(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        EXPECT_TRUE(TapDispatch::tapAt(*window, c.at));
        EXPECT_EQ(log, (std::vector<std::string>{"panel", c.name}));
        EXPECT_TRUE(c.acted());
    }
    // The left segment, and left of the current dot: each part answers for itself.
    EXPECT_TRUE(TapDispatch::tapAt(*window, {130, 195}));
    EXPECT_EQ(segments->selectedSegmentIndex(), 0);
    EXPECT_TRUE(TapDispatch::tapAt(*window, {40, 260}));
    EXPECT_EQ(pages->currentPage(), 0);
    field->resignFirstResponder();
}

TEST_F(TapDispatchTest, NothingAnswersOnTheBareWindowOrAViewThatTakesNoTouches) {
    // The panel ends at 300, so this point has nothing but the window under it.
    EXPECT_FALSE(TapDispatch::tapAt(*window, {300, 450}));
    // A view that takes no touches passes them to what holds it.
    auto note = std::make_shared<Label>(Rect{200, 20, 100, 30});
    note->setText("说明");
    panel->addSubview(note);
    // The middle of the label. Nothing above it answers yet; once the panel has a recognizer, the
    // same tap succeeds.
    EXPECT_FALSE(TapDispatch::tapAt(*window, {250, 135}));
    tapOn(*panel, "panel");
    EXPECT_TRUE(TapDispatch::tapAt(*window, {250, 135}));
    EXPECT_EQ(log, std::vector<std::string>{"panel"});
}

// Each case lays a sheet over the page, its button resting exactly over the page's button, starts
// a change and taps partway through. The log then tells whether the sheet took the tap or the page
// under it did.
TEST_F(TapDispatchTest, AViewAnAnimationCarriesTakesNoTapUnlessItsAnimationAllowsOne) {
    using Start = std::function<void(View& sheet)>;
    struct Case {
        const char* name;
        Start start;  // run with the sheet shown at rest
        double after;  // seconds later the finger lands
        // What a finger at the sheet's button reaches, and what a tap meant
        // for the button itself (as the driver's tap on its title) answers.
        std::vector<std::string> tapAt;
        std::vector<std::string> onTheButton;
    };
    // The sheet rests where the panel is, which makes the two buttons coincide. It slides in from
    // just under the window's bottom edge at 480.
    const Rect rest{0, 100, 320, 200}, below{0, 480, 320, 200};
    // The returned function runs later, in the loop, so it holds copies of the frames and options.
    // The inner block holds references, so animate has to run it before returning.
    auto slide = [rest, below](unsigned options, double delay = 0) {
        return [rest, below, options, delay](View& sheet) {
            sheet.setFrame(below);
            View::animate(0.3, delay, options, [&] { sheet.setFrame(rest); });
        };
    };
    // Grown to its place about a centre that stays where it is.
    auto grow = [rest](unsigned options) {
        // Starts 20 points smaller on each side: 280 by 160 around the same centre (160, 200).
        // This checks that a change of size alone counts as being carried.
        return [rest, options](View& sheet) {
            sheet.setFrame({rest.x + 20, rest.y + 20, rest.width - 40, rest.height - 40});
            View::animate(0.3, 0, options, [&] { sheet.setFrame(rest); });
        };
    };
    // Outlives the case that fills it, because the loop has to finish it after the taps.
    std::shared_ptr<AnimationHold> hold;
    // "button" is the page's own button, reached through a sheet that takes no touches. An empty
    // second list means that a tap aimed at the sheet's button is refused. Where touches are
    // allowed, the tap lands by the sheet's resting frame even while the sheet is still on its
    // way.
    const std::vector<Case> cases = {
        {"sliding in: the page under it takes the tap", slide(AnimationOption::None), 0.1, {"button"}, {}},
        {"sliding in, its animation allowing touches", slide(AnimationOption::AllowUserInteraction), 0.1,
         {"sheet"}, {"sheet"}},
        {"once it rests", slide(AnimationOption::None), 0.35, {"sheet"}, {"sheet"}},
        {"resized about its centre", grow(AnimationOption::None), 0.1, {"button"}, {}},
        // Its button is drawn under the finger then, a little off its place at rest.
        {"resized about its centre, its animation allowing touches", grow(AnimationOption::AllowUserInteraction), 0.1,
         {"sheet"}, {"sheet"}},
        {"before its delay ends it has not begun", slide(AnimationOption::None, 1), 0.1, {"sheet"}, {"sheet"}},
        {"moved by a transform",
         [](View& sheet) {
             // 380 is the way from the resting top at 100 down to the window's bottom at 480. The
             // frame stays at rest and the transform alone does the moving.
             sheet.setTransform(AffineTransform::translation(0, 380));
             View::animate(0.3, [&] { sheet.setTransform(AffineTransform::identity()); });
         },
         0.1, {"button"}, {}},
        {"its holder moving carries it too",
         [rest](View& sheet) {
             // Read before the sheet changes parents: inside a holder that is not yet in a window,
             // it would have none.
             auto shownIn = sheet.window();
             auto holder = std::make_shared<View>(rest);
             // Put at the holder's origin, so in window points it still rests in the same place.
             // The holder is what moves; the sheet itself has no animation.
             sheet.setFrame({{0, 0}, rest.size()});
             holder->addSubview(sheet.shared_from_this());
             shownIn->addSubview(holder);
             holder->setTransform(AffineTransform::translation(0, 380));
             View::animate(0.3, [&] { holder->setTransform(AffineTransform::identity()); });
         },
         0.1, {"button"}, {}},
        {"fading in where it rests",
         [](View& sheet) {
             // Alpha and colour change how the sheet looks, not where it is, so it keeps taking
             // taps.
             sheet.alpha = 0;
             View::animate(0.3, [&] { sheet.alpha = 1; });
         },
         0.1, {"sheet"}, {"sheet"}},
        {"changing colour",
         [](View& sheet) { View::animate(0.3, [&] { sheet.backgroundColor = Color::black(); }); }, 0.1,
         {"sheet"}, {"sheet"}},
        {"following a finger's own gesture",
         [&hold, slide](View& sheet) {
             // The same slide that blocks the tap when it runs by itself, but captured and set to
             // 0.1 by hand. A held animation leaves the sheet open to touches.
             hold = AnimationHold::capture([&] { slide(AnimationOption::None)(sheet); });
             hold->setElapsed(0.1);
         },
         0.1, {"sheet"}, {"sheet"}},
    };
    // Animations run on what a shown window holds.
    window->makeKeyAndVisible();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sheet's button comes to rest over the page's button.
        auto sheet = std::make_shared<View>(rest);
        sheet->backgroundColor = Color::white();
        auto send = std::make_shared<Button>(Rect{20, 20, 120, 44});
        send->setTitle("发表评论");
        send->addTarget(this, ControlEvent::TouchUpInside, [this] { log.push_back("sheet"); });
        sheet->addSubview(send);
        window->addSubview(sheet);
        // Started once the sheet is in the shown window, which the animations need.
        c.start(*sheet);
        RunLoop::main().advance(c.after);

        log.clear();
        // The result is not checked, since a button answers in either case; the log says which
        // one.
        TapDispatch::tapAt(*window, kOnButton);
        EXPECT_EQ(log, c.tapAt);
        log.clear();
        // Begins at the sheet's button instead of searching from the point, so the page's button
        // cannot step in when the sheet refuses.
        TapDispatch::tap(send, kOnButton, window.get());
        EXPECT_EQ(log, c.onTheButton);
        // Set by the one case that captures its animation. The reset keeps later rounds from
        // finishing it again.
        if (hold) hold->finish();
        hold.reset();
        // Climbs to the view that lies directly in the window: the sheet, or its holder in the
        // case that adds one. Removing just the sheet would leave the holder over the page for the
        // next case.
        auto shown = std::static_pointer_cast<View>(sheet);
        while (shown->superview() != window) shown = shown->superview();
        shown->removeFromSuperview();
    }
}

TEST_F(TapDispatchTest, ADoubleTapGoesToTheNearestDoubleTapRecognizer) {
    auto twice = tapOn(*panel, "double");
    // Set after the recognizer is on the panel. The double tap starts at the button and climbs to
    // the panel to find it.
    twice->numberOfTapsRequired = 2;
    EXPECT_TRUE(TapDispatch::doubleTap(button, kOnButton, window.get()));
    EXPECT_EQ(log, std::vector<std::string>{"double"});
    // Not above the view given as the top.
    EXPECT_FALSE(TapDispatch::doubleTap(button, kOnButton, panel.get()));
}

}  // namespace kit::tap_dispatch_test
