// Pictures taken while animations run show them in flight: the model holds
// the final values at once, the picture shows the values at the clock's time.

#include <memory>

#include "kit/foundation/RunLoop.h"
#include "kit/render/Render.h"
#include "kit/ui/Window.h"
#include "tests/kit/render/RenderFixture.h"

namespace kit::testsupport {
namespace animation_render {

const Rgb kPage{255, 255, 255};
const Rgb kRed{255, 0, 0};

class AnimationRender : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        window = std::make_shared<Window>();
        window->backgroundColor = Color::white();
        window->makeKeyAndVisible();
        square = std::make_shared<View>(Rect{0, 100, 100, 100});
        square->backgroundColor = Color::red();
        window->addSubview(square);
    }
    Rgb shotAt(Point p) { return at(*render::renderWindow(*window, 1), p); }

    std::shared_ptr<Window> window;
    std::shared_ptr<View> square;
};

TEST_F(AnimationRender, AFadeIsDrawnPartWay) {
    View::animate(1, 0, AnimationOption::CurveLinear, [&] { square->alpha = 0; });
    EXPECT_EQ(square->alpha, 0) << "the model has its final value at once";
    EXPECT_PRED3(near, shotAt({50, 150}), kRed, 3);
    RunLoop::main().advance(0.5);
    EXPECT_PRED3(near, shotAt({50, 150}), (Rgb{255, 128, 128}), 3);
    RunLoop::main().advance(0.6);
    EXPECT_PRED3(near, shotAt({50, 150}), kPage, 3);
}

TEST_F(AnimationRender, ASlideMovesOnTheClock) {
    View::animate(1, 0, AnimationOption::CurveLinear, [&] { square->setFrame({200, 100, 100, 100}); });
    EXPECT_PRED3(near, shotAt({50, 150}), kRed, 3);
    EXPECT_PRED3(near, shotAt({250, 150}), kPage, 3);
    RunLoop::main().advance(0.5);
    EXPECT_PRED3(near, shotAt({50, 150}), kPage, 3) << "left behind";
    EXPECT_PRED3(near, shotAt({150, 150}), kRed, 3) << "half way";
    EXPECT_PRED3(near, shotAt({250, 150}), kPage, 3) << "not there yet";
    RunLoop::main().advance(0.6);
    EXPECT_PRED3(near, shotAt({250, 150}), kRed, 3);
}

// A banner that fades after showing for a while keeps its start values
// through the delay, and the completion hides it when the clock passes the end.
TEST_F(AnimationRender, ADelayedHideShowsUntilItsDelayHasPassed) {
    View::animate(
        0.3, 2, AnimationOption::CurveLinear, [&] { square->alpha = 0; }, [&](bool) { square->hidden = true; });
    RunLoop::main().advance(1);
    EXPECT_PRED3(near, shotAt({50, 150}), kRed, 3);
    RunLoop::main().advance(1.15);
    EXPECT_PRED3(near, shotAt({50, 150}), (Rgb{255, 128, 128}), 3);
    EXPECT_FALSE(square->hidden);
    RunLoop::main().advance(0.2);
    EXPECT_TRUE(square->hidden);
    EXPECT_PRED3(near, shotAt({50, 150}), kPage, 3);
}

// A cross-dissolve changes the content at once and draws what was there
// before fading out over it on the clock.
TEST_F(AnimationRender, ACrossDissolveFadesTheOldContentIntoTheNew) {
    bool done = false;
    View::transition(
        window, 1, AnimationOption::TransitionCrossDissolve, [&] { square->backgroundColor = Color::blue(); },
        [&](bool) { done = true; });
    EXPECT_EQ(square->backgroundColor, Color::blue()) << "the model has its final value at once";
    EXPECT_PRED3(near, shotAt({50, 150}), kRed, 3);
    RunLoop::main().advance(0.5);
    EXPECT_PRED3(near, shotAt({50, 150}), (Rgb{128, 0, 128}), 3);
    EXPECT_PRED3(near, shotAt({250, 150}), kPage, 3) << "what did not change stays";
    EXPECT_TRUE(View::anythingMoving());
    RunLoop::main().advance(0.6);
    EXPECT_PRED3(near, shotAt({50, 150}), (Rgb{0, 0, 255}), 3);
    EXPECT_TRUE(done);
}

TEST_F(AnimationRender, AValueSetAgainWithoutAnimationIsDrawnAsSet) {
    View::animate(1, [&] { square->alpha = 0; });
    RunLoop::main().advance(0.5);
    square->alpha = 1;
    EXPECT_PRED3(near, shotAt({50, 150}), kRed, 3);
    EXPECT_FALSE(View::anythingMoving());
}

// A pop-up that grows from nothing starts at scale zero: it draws nothing,
// and what is drawn after it still shows.
TEST_F(AnimationRender, AViewScaledToNothingHidesNothingDrawnAfterIt) {
    auto collapsed = std::make_shared<View>(Rect{0, 0, 100, 100});
    collapsed->backgroundColor = Color::blue();
    collapsed->setTransform(AffineTransform::scale(0, 0));
    window->insertSubview(collapsed, 0);
    const auto picture = render::renderWindow(*window, 1);
    EXPECT_PRED3(near, at(*picture, {50, 150}), kRed, 3);
    EXPECT_PRED3(near, at(*picture, {50, 50}), kPage, 3);
}

}  // namespace animation_render
}  // namespace kit::testsupport
