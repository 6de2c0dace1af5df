#include <gtest/gtest.h>

#include "kit/foundation/RunLoop.h"
#include "kit/ui/ActivityIndicator.h"
#include "kit/ui/View.h"
#include "tests/kit/ui/UITest.h"

namespace kit {
namespace {

using AnimationTest = testsupport::UITest;

TEST_F(AnimationTest, FinalValuesAtOnceCompletionWhenTheClockPassesTheEnd) {
    auto v = std::make_shared<View>(Rect{0, 0, 100, 100});
    std::vector<std::string> done;
    View::animate(0.3, 0.2, AnimationOption::CurveEaseOut, [&] {
        v->alpha = 0;
        v->setFrame({0, 200, 100, 100});
    }, [&](bool finished) { done.push_back(finished ? "fade" : "cut"); });
    View::animate(0.25, [&] { v->setTransform(AffineTransform::scale(2, 2)); },
                  [&](bool) { done.push_back("grow"); });

    EXPECT_EQ(v->alpha, 0);
    EXPECT_EQ(v->center(), (Point{50, 250}));
    EXPECT_EQ(View::animationsInFlight(), 2);
    RunLoop::main().advance(0.25);
    EXPECT_EQ(done, (std::vector<std::string>{"grow"}));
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
    RunLoop::main().advance(2.9);
    EXPECT_TRUE(stops.empty());
    RunLoop::main().advance(0.1);
    EXPECT_EQ(stops, (std::vector<bool>{true}));
    RunLoop::main().advance(1000);
    EXPECT_EQ(v->layer().animationKeys(), (std::vector<std::string>{"spin"}));
    v->layer().removeAnimation("spin");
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
    RunLoop::main().advance(2);
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace kit
