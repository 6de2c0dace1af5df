/*
 * Drives the like button and the sparkle shower through a simulated clock and checks what is in
 * the layer tree at chosen moments. A small comment bar owns the button: a tap starts the button's
 * animation and then rewrites the count, and the driver delivers taps and moves time. Because time
 * moves only through the driver, the sums of the advances decide what must still be running and
 * what must be gone. The remaining cases build buttons or call the shower directly to check
 * layout, edge sizes and the random offsets.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "kit/foundation/RunLoop.h"
#include "kit/testing/Driver.h"
#include "kit/ui/ViewController.h"
#include "src/ui/TwinkleLayer.h"
#include "src/ui/ZanButton.h"
#include "tests/src/ui/UiTest.h"

namespace client {
namespace zan_button_test {

// Every layer a shower adds is a sparkle: checked by name (layers are not polymorphic).
TwinkleLayer* sparkleOf(const std::shared_ptr<kit::Layer>& l) {
    return l && l->name == "twinkle" ? static_cast<TwinkleLayer*>(l.get()) : nullptr;
}

// A comment bar's like: the bar counts, the button shows.
class CommentBar : public kit::ViewController {
public:
    void viewDidLoad() override {
        // Style 2 puts the heart left of the number, and the last argument turns the animation on,
        // which the burst cases need.
        like = std::make_shared<ZanButton>(kit::Rect{200, 300, 80, 30}, 2, true);
        like->number->setText("12");
        like->addTarget(this, kit::ControlEvent::TouchUpInside, [this] {
            // The button changes its heart and animates here but never touches the number; the bar
            // raises its own count and writes it, so 12 becomes 13 on the first tap.
            like->dianzan();
            like->number->setText(std::to_string(++count));
        });
        view()->addSubview(like);
    }
    std::shared_ptr<ZanButton> like;
    // Must agree with the "12" written in viewDidLoad, since the label is afterwards overwritten
    // from this field.
    int count = 12;
};

class ZanButtonTest : public testsupport::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        bar = std::make_shared<CommentBar>();
        driver = std::make_unique<kit::testing::Driver>(bar);
    }
    void TearDown() override {
        // Released in the reverse order of SetUp: the driver was built on the bar, so it goes
        // first, and the base class cleans up last.
        driver.reset();
        bar.reset();
        UiTest::TearDown();
    }
    static int sparkles(const kit::View& v) {
        int n = 0;
        // Each comparison adds 0 or 1, so layers with another name do not disturb the count.
        for (const auto& l : v.layer().sublayers()) n += l->name == "twinkle";
        return n;
    }
    std::shared_ptr<CommentBar> bar;
    std::unique_ptr<kit::testing::Driver> driver;
};

TEST_F(ZanButtonTest, CountAndHeartSitAsTheStyleSays) {
    struct Case {
        std::int64_t style;
        kit::Rect number;
        kit::TextAlignment align;
        // The two styles mirror each other in a width of 80: a heart at 43 with width 17 becomes
        // 80 - 43 - 17 = 20. The y comes from (30 - 17) / 2 = 6.5, which uses 17 although the
        // heart is 16 high.
        kit::Rect heart;
    } cases[] = {
        {1, {0, 0, 37, 30}, kit::TextAlignment::Right, {43, 6.5, 17, 16}},
        {2, {43, 0, 37, 30}, kit::TextAlignment::Left, {20, 6.5, 17, 16}},
    };
    for (const auto& c : cases) {
        ZanButton b({0, 0, 80, 30}, c.style, false);
        EXPECT_EQ(b.number->frame(), c.number) << c.style;
        EXPECT_EQ(b.number->textAlignment, c.align) << c.style;
        EXPECT_EQ(b.number->font, kit::Font::system(14));
        EXPECT_EQ(b.zanImage->frame(), c.heart) << c.style;
        EXPECT_EQ(b.zanImage->image->name(), "di_favourite_normal");
    }
    // Any other style lays nothing out.
    ZanButton other({0, 0, 80, 30}, 7, false);
    EXPECT_EQ(other.number->frame(), kit::Rect{});
    // The heart's y is rounded to single precision.
    ZanButton odd({0, 0, 80, 30.3}, 1, false);
    // The height 30.3 gives about 6.65, which has no exact binary form, so float and double differ
    // and an exact comparison can tell them apart. The 6.5 of the cases above would hide the
    // rounding.
    EXPECT_EQ(odd.zanImage->frame().y, double(float((30.3 - 17) / 2)));
}

TEST_F(ZanButtonTest, ALikePopsAndBurstsAndTheClockEndsBoth) {
    auto& like = *bar->like;
    ASSERT_TRUE(driver->tap(bar->like));
    EXPECT_EQ(like.zanImage->image->name(), "di_favourite_select");
    EXPECT_EQ(like.number->text(), "13");
    ASSERT_NE(like.layer().animation("pop"), nullptr);
    EXPECT_EQ(like.layer().animation("pop")->duration, 0.4);
    ASSERT_TRUE(like.burstLayer());
    EXPECT_EQ(like.burstLayer()->properties["scale"].doubleValue(), 0.05);
    EXPECT_EQ(like.burstLayer()->properties["scaleRange"].doubleValue(), 0.02);
    EXPECT_EQ(like.burstLayer()->properties["image"].stringValue(), "tab_click_spark");
    // The same total is expected after a second tap in the next test, which is how a leftover
    // burst would be noticed.
    EXPECT_EQ(like.layer().sublayers().size(), std::size_t(BurstButton::kRays + 1));

    // Just past the pop's 0.4 seconds. The burst is only required to be gone after the next step,
    // at 0.55.
    driver->advance(0.45);
    EXPECT_EQ(like.layer().animation("pop"), nullptr);
    driver->advance(0.1);
    EXPECT_FALSE(like.burstLayer());
    EXPECT_TRUE(like.layer().sublayers().empty());
    // What is left is the liked heart and the count.
    EXPECT_EQ(like.zanImage->image->name(), "di_favourite_select");
    EXPECT_EQ(kit::View::animationsInFlight(), 0);
}

TEST_F(ZanButtonTest, ATapDuringTheAnimationStartsItAgainAndLeavesOneBurst) {
    auto& like = *bar->like;
    ASSERT_TRUE(driver->tap(bar->like));
    driver->advance(0.2);
    ASSERT_TRUE(driver->tap(bar->like));
    EXPECT_EQ(like.number->text(), "14");
    EXPECT_EQ(like.layer().sublayers().size(), std::size_t(BurstButton::kRays + 1));
    // The first pop would have ended at 0.4; the second runs its full 0.4 seconds.
    driver->advance(0.3);
    // By now 0.5 seconds have passed since the first tap but only 0.3 since the second, so a pop
    // that is still present can only be the restarted one. The next advance brings the second to
    // 0.6, past its end.
    EXPECT_NE(like.layer().animation("pop"), nullptr);
    driver->advance(0.3);
    EXPECT_EQ(like.layer().animation("pop"), nullptr);
    EXPECT_TRUE(like.layer().sublayers().empty());
    EXPECT_EQ(like.zanImage->image->name(), "di_favourite_select");
}

TEST_F(ZanButtonTest, AButtonThatDoesNotAnimateOnlyChangesItsHeart) {
    ZanButton quiet({0, 0, 80, 30}, 1, false);
    quiet.dianzan();
    // The second call shows that liking does not toggle: the heart stays selected.
    quiet.dianzan();
    EXPECT_EQ(quiet.zanImage->image->name(), "di_favourite_select");
    EXPECT_EQ(quiet.layer().animation("pop"), nullptr);
    EXPECT_FALSE(quiet.burstLayer());
}

TEST_F(ZanButtonTest, AShowerFadesItsSparklesInTurnAndLeavesNothing) {
    auto photo = std::make_shared<kit::View>(kit::Rect{0, 0, 100, 60});
    bar->view()->addSubview(photo);
    twinkle(photo);
    const int n = sparkles(*photo);
    ASSERT_GE(n, 5);
    ASSERT_LE(n, 14);
    for (const auto& l : photo->layer().sublayers()) {
        auto* s = sparkleOf(l);
        ASSERT_NE(s, nullptr);
        // Sparkles wait invisible until their own fade begins, so a whole shower can be added at
        // once.
        EXPECT_EQ(s->opacity(), 0);
        EXPECT_GE(s->position().x, 0);
        EXPECT_LT(s->position().x, 100);
        EXPECT_LT(s->position().y, 60);
        EXPECT_EQ(s->properties["emitterPosition"], (kit::Value{kit::Array{0.0, 0.0}}));
        ASSERT_NE(s->animation("positionAnimation"), nullptr);
        EXPECT_EQ(s->animation("positionAnimation")->repeatCount, kit::LayerAnimation::forever);
        ASSERT_NE(s->animation("transformAnimation"), nullptr);
        EXPECT_EQ(s->properties["emitterCells"].arr().size(), 2u);
    }
    // The first fades from the start, the others 0.15 seconds apart.
    auto* first = sparkleOf(photo->layer().sublayers()[0]);
    driver->advance(0.01);
    ASSERT_NE(first->animation("opacityAnimation"), nullptr);
    EXPECT_EQ(first->animation("opacityAnimation")->totalDuration(), 1.6);
    auto* second = sparkleOf(photo->layer().sublayers()[1]);
    EXPECT_EQ(second->animation("opacityAnimation"), nullptr);

    driver->advance(1.6);
    // At 1.61 seconds the first fade (0 to 1.6) is over, while the second runs from 0.15 to 1.75,
    // so exactly one sparkle has gone.
    EXPECT_EQ(sparkles(*photo), n - 1);
    // The last sparkle starts at 0.15 * (n - 1) and fades for 1.6 seconds. The advances add up to
    // 0.01 more than that: with n = 5 the last ends at 2.2 and the clock stands at 2.21.
    driver->advance(0.15 * (n - 1));
    EXPECT_EQ(sparkles(*photo), 0);
}

TEST_F(ZanButtonTest, TheLastOfFourteenSparklesStartsItsFadeAfterOnePointNineFiveSeconds) {
    auto photo = std::make_shared<kit::View>(kit::Rect{0, 0, 100, 60});
    bar->view()->addSubview(photo);
    // Showers until one has fourteen sparkles (the random sequence is fixed).
    for (int tries = 0; tries < 200 && sparkles(*photo) != 14; ++tries) {
        // Clears the previous shower so that the count belongs to one shower alone. The clock does
        // not move inside this loop, so the successful shower still starts at time zero for the
        // checks below.
        photo->layer().removeAllAnimations();
        while (!photo->layer().sublayers().empty()) photo->layer().removeSublayer(photo->layer().sublayers().front());
        twinkle(photo);
    }
    // Also catches the loop running out of its 200 tries without reaching fourteen.
    ASSERT_EQ(sparkles(*photo), 14);
    auto last = photo->layer().sublayers().back();
    // The fourteenth sparkle waits 13 * 0.15 = 1.95 seconds: at 1.94 it has no fade yet, at 1.96
    // it has. The final advance reaches 3.56, past its end at 3.55.
    driver->advance(1.94);
    EXPECT_EQ(last->animation("opacityAnimation"), nullptr);
    driver->advance(0.02);
    EXPECT_NE(last->animation("opacityAnimation"), nullptr);
    driver->advance(1.6);
    EXPECT_EQ(sparkles(*photo), 0);
}

TEST_F(ZanButtonTest, ASparkleOnAViewWithoutWidthOrHeightSitsAtZeroAlongIt) {
    auto line = std::make_shared<kit::View>(kit::Rect{0, 0, 0, 50});
    bar->view()->addSubview(line);
    twinkle(line);
    for (const auto& l : line->layer().sublayers()) {
        EXPECT_EQ(sparkleOf(l)->position().x, 0);
    }
    auto flat = std::make_shared<kit::View>(kit::Rect{0, 0, 50, 0});
    bar->view()->addSubview(flat);
    twinkle(flat);
    for (const auto& l : flat->layer().sublayers()) {
        EXPECT_EQ(sparkleOf(l)->position().y, 0);
    }
    // A view that goes away takes its sparkles and their pending fades with it.
    line->removeFromSuperview();
    line.reset();
    // Five seconds outlast the longest shower of 3.55, so every fade that was scheduled for the
    // released view has come due; the test passes if nothing reaches into the view that is gone.
    driver->advance(5);
}

TEST_F(ZanButtonTest, RandomOffsetsStayWithinTheRangeInSteps) {
    for (int i = 0; i < 200; ++i) {
        kit::Point p = TwinkleLayer::cc_arc4randomValue(0.25);
        EXPECT_GE(p.x, -0.25);
        EXPECT_LT(p.x, 0.25);
        // Checks that y lies on a grid of 0.25 / 500 = 0.0005 starting at -0.25. For 0.1 the
        // distance is 0.35, or 700 steps, and going back from 700 gives 0.1 again; a value between
        // steps would come back changed.
        EXPECT_NEAR(std::round((p.y + 0.25) / (0.25 / 500)) * (0.25 / 500) - 0.25, p.y, 1e-12);
    }
}

}  // namespace zan_button_test
}  // namespace client
