/*
 * Animations run here on a clock that moves only when the run loop is advanced, so each end can be
 * checked to a fraction of a second. Blocks set their final values at once and call their
 * completion when the clock passes the end; layer animations are kept under a key until they
 * finish or are removed. The list of animating views and the check for anything moving must agree
 * with this, also when a view is destroyed or leaves its window. The last test compares what is
 * drawn at a given instant with values worked out by hand.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

#include "kit/foundation/RunLoop.h"
#include "kit/ui/ActivityIndicator.h"
#include "kit/ui/AnimatingViews.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"
#include "tests/kit/ui/UITest.h"
#include "tests/support/EndlessSlide.h"

namespace kit {

// Where a view is drawn, readable in a failure.
void PrintTo(const View::Presentation& p, std::ostream* os) {
    *os << "center " << p.center.x << "," << p.center.y << " bounds " << p.boundsOrigin.x << "," << p.boundsOrigin.y
        << " " << p.size.width << "x" << p.size.height << " alpha " << p.alpha;
}

namespace {

using AnimationTest = testsupport::UITest;

// The fade runs 0.3 seconds after a delay of 0.2 and so ends at 0.5; the growth ends at 0.25. The
// completions therefore come in the order of their ends, not in the order the blocks were started.
TEST_F(AnimationTest, FinalValuesAtOnceCompletionWhenTheClockPassesTheEnd) {
    auto v = std::make_shared<View>(Rect{0, 0, 100, 100});
    std::vector<std::string> done;
    View::animate(0.3, 0.2, AnimationOption::CurveEaseOut, [&] {
        v->alpha = 0;
        v->setFrame({0, 200, 100, 100});
    }, [&](bool finished) { done.push_back(finished ? "fade" : "cut"); });
    View::animate(0.25, [&] { v->setTransform(AffineTransform::scale(2, 2)); },
                  [&](bool) { done.push_back("grow"); });

    // The clock has not moved yet, but the view already holds its final values: the frame at y 200
    // with height 100 has its centre at 250.
    EXPECT_EQ(v->alpha, 0);
    EXPECT_EQ(v->center(), (Point{50, 250}));
    EXPECT_EQ(View::animationsInFlight(), 2);
    RunLoop::main().advance(0.25);
    EXPECT_EQ(done, (std::vector<std::string>{"grow"}));
    // The clock stands at 0.45, past the fade's duration but not past its delay and duration
    // together.
    RunLoop::main().advance(0.2);
    EXPECT_EQ(done, (std::vector<std::string>{"grow"}));
    RunLoop::main().advance(0.05);
    EXPECT_EQ(done, (std::vector<std::string>{"grow", "fade"}));
    EXPECT_EQ(View::animationsInFlight(), 0);
}

TEST_F(AnimationTest, RepeatingLayerAnimationsStayUntilRemovedByKey) {
    auto v = std::make_shared<View>();
    std::vector<bool> stops;
    LayerAnimation pulse;
    pulse.keyPath = "transform.scale";
    pulse.duration = 0.5;
    pulse.autoreverses = true;
    pulse.repeatCount = 3;  // 0.5 * 2 * 3 = 3 seconds
    pulse.didStop = [&](bool finished) { stops.push_back(finished); };
    v->layer().addAnimation("pulse", pulse);

    LayerAnimation spin;
    spin.keyPath = "transform.rotation.z";
    spin.repeatCount = LayerAnimation::forever;
    spin.didStop = [&](bool finished) { stops.push_back(finished); };
    v->layer().addAnimation("spin", spin);

    EXPECT_EQ(v->layer().animationKeys(), (std::vector<std::string>{"pulse", "spin"}));
    // The pulse lasts 3 seconds, so at 2.9 neither animation has stopped.
    RunLoop::main().advance(2.9);
    EXPECT_TRUE(stops.empty());
    RunLoop::main().advance(0.1);
    EXPECT_EQ(stops, (std::vector<bool>{true}));
    // The pulse dropped its own key when it finished; the endless spin keeps its key however far
    // the clock goes.
    RunLoop::main().advance(1000);
    EXPECT_EQ(v->layer().animationKeys(), (std::vector<std::string>{"spin"}));
    v->layer().removeAnimation("spin");
    // Removing a running animation calls didStop straight away with false, where the pulse, which
    // ran to its end, got true.
    EXPECT_EQ(stops, (std::vector<bool>{true, false}));
    EXPECT_TRUE(v->layer().animationKeys().empty());

    ActivityIndicator spinner;
    spinner.startAnimating();
    EXPECT_FALSE(spinner.hidden);
    EXPECT_NE(spinner.layer().animation("spin"), nullptr);
    spinner.stopAnimating();
    EXPECT_TRUE(spinner.hidden);
    EXPECT_EQ(spinner.layer().animation("spin"), nullptr);
}

TEST_F(AnimationTest, AViewGoneBeforeItsAnimationEndsLeavesNothingBehind) {
    bool ran = false;
    {
        auto v = std::make_shared<View>();
        LayerAnimation a;
        a.duration = 1;
        a.didStop = [&](bool) { ran = true; };
        v->layer().addAnimation("move", a);
    }
    // The clock passes the animation's end at 1 second, but the view went with the block above, so
    // didStop is not called.
    RunLoop::main().advance(2);
    EXPECT_FALSE(ran);
}

// Each way a view starts moving lists it among the animating views while it
// moves (what a window drawing frames looks at); once it comes to rest the
// list drops it, and nothing on the shown window moves any more.
TEST_F(AnimationTest, AViewIsListedAsAnimatingFromItsStartUntilItComesToRest) {
    // The time in lasts runs from the start to rest, with any delay counted: the delayed block
    // takes 0.2 + 0.4 = 0.6 seconds.
    struct Case {
        const char* how;
        std::function<void(View&)> start;
        double lasts;
    };
    const std::vector<Case> cases = {
        {"an animation block", [](View& v) { View::animate(0.3, [&] { v.alpha = 0.5; }); }, 0.3},
        {"a delayed block", [](View& v) { View::animate(0.2, 0.4, 0, [&] { v.setCenter({80, 80}); }); }, 0.6},
        {"a layer animation",
         [](View& v) {
             LayerAnimation a;
             a.keyPath = "opacity";
             a.duration = 0.5;
             a.fromValue = Value(0.0);
             a.toValue = Value(1.0);
             v.layer().addAnimation("fade", a);
         },
         0.5},
        {"an animated scroll",
         [](View& v) { static_cast<ScrollView&>(v).setContentOffset({0, 100}, true); }, 0.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        auto window = std::make_shared<Window>(Rect{0, 0, 320, 480});
        window->makeKeyAndVisible();
        // Every case gets a scroll view, because the scrolling case casts its View down to one.
        // The content is 400 high in a view of 100, which leaves room for an offset of 100.
        auto v = std::make_shared<ScrollView>(Rect{10, 10, 100, 100});
        v->setContentSize({100, 400});
        window->addSubview(v);
        RunLoop::main().advance(0.1);
        EXPECT_TRUE(AnimatingViews::current().views().empty());
        EXPECT_FALSE(View::anythingMoving());

        c.start(*v);
        // The clock stops 0.05 short of the end and is then moved 0.1, to 0.05 past it. For the
        // delayed block that is 0.55 and 0.65.
        RunLoop::main().advance(c.lasts - 0.05);
        EXPECT_EQ(AnimatingViews::current().views(), (std::vector<View*>{v.get()}));
        EXPECT_TRUE(View::anythingMoving());
        RunLoop::main().advance(0.1);
        EXPECT_FALSE(View::anythingMoving());
        EXPECT_TRUE(AnimatingViews::current().views().empty());
    }
}

TEST_F(AnimationTest, AViewThatGoesAwayWhileItAnimatesLeavesTheListOfAnimatingViews) {
    auto window = std::make_shared<Window>(Rect{0, 0, 320, 480});
    window->makeKeyAndVisible();
    auto kept = std::make_shared<View>(Rect{0, 0, 20, 20});
    window->addSubview(kept);
    {
        // The spinner is in no window, yet it is listed, which makes two views. Its destruction at
        // the end of the block has to take it off the list, or a dangling pointer would stay
        // there.
        ActivityIndicator spinner;
        spinner.startAnimating();
        LayerAnimation spin;
        spin.keyPath = "transform.rotation.z";
        spin.toValue = Value(6.28);
        spin.fromValue = Value(0.0);
        spin.repeatCount = LayerAnimation::forever;
        kept->layer().addAnimation("spin", spin);
        EXPECT_EQ(AnimatingViews::current().views().size(), 2u);
    }
    EXPECT_EQ(AnimatingViews::current().views(), (std::vector<View*>{kept.get()}));
    RunLoop::main().advance(0.1);
    EXPECT_TRUE(View::anythingMoving());
    // Off the shown window it still animates, but nothing shown moves.
    kept->removeFromSuperview();
    EXPECT_FALSE(View::anythingMoving());
    // The window let go of the view when it was removed, so this is the last reference. The
    // endless animation does not keep the view alive.
    kept.reset();
    EXPECT_TRUE(AnimatingViews::current().views().empty());
}

// What is drawn at an instant: the values set, or where the running
// animations (a block's change, a layer's key path, both at once) stand on
// the clock, back to the values set once they end.
TEST_F(AnimationTest, AViewIsDrawnWhereItsAnimationsStandOnTheClock) {
    // The instant in at is measured from the start of the case, and drawn is the whole
    // presentation expected then.
    struct Case {
        const char* how;
        std::function<void(View&)> start;
        double at;
        View::Presentation drawn;
    };
    // The slide moves the bounds origin by 120 in 2 seconds, 60 a second, then starts over: 30 at
    // 0.5, and 30 again at 2.5.
    const auto slide = [](View& v) { testsupport::slideForever(v, 2, 120); };
    // The frame below puts the centre at x 50, so this move covers 100 points in one second. The
    // linear curve makes the distance follow the time: 75 at 0.25 and 100 at 0.5.
    const auto move = [](View& v) {
        View::animate(1, 0, AnimationOption::CurveLinear, [&] { v.setCenter({150, 60}); });
    };
    const Color grey = Color::rgb(128, 128, 128);
    const std::vector<Case> cases = {
        {"nothing running", [](View&) {}, 0.5, {{50, 60}, {0, 0}, {100, 40}, {}, 1, grey}},
        {"a block half way", move, 0.5, {{100, 60}, {0, 0}, {100, 40}, {}, 1, grey}},
        {"a block ended", move, 1.5, {{150, 60}, {0, 0}, {100, 40}, {}, 1, grey}},
        {"a sliding layer", slide, 0.5, {{50, 60}, {30, 0}, {100, 40}, {}, 1, grey}},
        {"a sliding layer round again", slide, 2.5, {{50, 60}, {30, 0}, {100, 40}, {}, 1, grey}},
        {"both", [&](View& v) { move(v); slide(v); }, 0.25, {{75, 60}, {15, 0}, {100, 40}, {}, 1, grey}},
    };
    auto window = std::make_shared<Window>(Rect{0, 0, 320, 480});
    window->makeKeyAndVisible();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        auto v = std::make_shared<View>(Rect{0, 40, 100, 40});
        v->backgroundColor = grey;
        window->addSubview(v);
        c.start(*v);
        RunLoop::main().advance(c.at);
        EXPECT_EQ(v->presentation(), c.drawn);
        // The slide repeats without end, so it is taken off before the next case starts with its
        // own view.
        v->layer().removeAllAnimations();
        v->removeFromSuperview();
    }
}

}  // namespace
}  // namespace kit
