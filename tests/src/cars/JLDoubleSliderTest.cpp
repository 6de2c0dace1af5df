/*
 * These tests check the two-thumb price slider: how positions become values, where the thumbs
 * stop, what the delegate hears and how the magnifier follows a drag. Most of them call the pan
 * handlers directly with a state and a translation, then read the thumbs' frames and the recorded
 * reports. One test drags through the gesture recognizer instead, to prove that it is connected to
 * the handler. A drag is a Began, optional Changed steps, and an Ended or Cancelled that brings
 * the final report.
 */
#include "src/cars/JLDoubleSlider.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "kit/foundation/NotificationCenter.h"
#include "kit/render/Render.h"
#include "tests/src/ui/ControlPicture.h"
#include "tests/support/FoundationFixture.h"

namespace client {
namespace slidertest {

// Keeps the reports made during a move apart from the final ones, so a test can tell which kind
// was sent and how often.
struct Recorder : PriceVolueChangeDelegate {
    std::vector<std::pair<std::string, std::string>> moves;
    std::vector<std::pair<std::string, std::string>> finals;
    void minVolue(const std::string& a, const std::string& b) override { moves.emplace_back(a, b); }
    void finalminVolue(const std::string& a, const std::string& b) override { finals.emplace_back(a, b); }
};

using State = JLDoubleSlider::State;

class JLDoubleSliderTest : public kit::testsupport::FoundationTest {
protected:
    // The car tab's set-up: 350 wide, so a mark is 30 points apart.
    std::shared_ptr<JLDoubleSlider> make(double width = 350) {
        auto s = JLDoubleSlider::make({10, 50, width, 95});
        s->delegate = rec;
        s->unit = "万";
        s->setMinNum(5);
        s->setMaxNum(50);
        return s;
    }
    std::shared_ptr<Recorder> rec = std::make_shared<Recorder>();
};

TEST_F(JLDoubleSliderTest, ValuesAtTheEndsTheMarksAndBetween) {
    auto s = make();
    ASSERT_DOUBLE_EQ(s->margin(), 30);
    // A value is (x - 10) / 30 * 5, so x = 85 gives 75 / 30 * 5 = 12.5. The scale reaches one mark
    // beyond the set range of 5 to 50 on either side.
    const std::pair<double, double> cases[] = {{10, 0}, {40, 5}, {70, 10}, {85, 12.5}, {310, 50}, {340, 55}};
    for (auto [x, v] : cases) EXPECT_NEAR(s->valueAt(x), v, 1e-9) << x;
}

TEST_F(JLDoubleSliderTest, ResetReportsAMoveThenTheFinalRange) {
    auto s = make();
    s->reset();
    ASSERT_EQ(rec->moves.size(), 1u);
    // The two reports differ after a reset. The move gives "50" without the unit as its second
    // text, while the final report gives the upper thumb's own value, 15, with the unit.
    EXPECT_EQ(rec->moves[0], std::make_pair(std::string("10万"), std::string("50")));
    ASSERT_EQ(rec->finals.size(), 1u);
    EXPECT_EQ(rec->finals[0], std::make_pair(std::string("10万"), std::string("15万")));
}

TEST_F(JLDoubleSliderTest, DraggingToTheEndsClampsAndReportsZeroAndTop) {
    auto s = make();
    s->reset();
    s->panMinSliderButton(State::Began, 0);
    s->panMinSliderButton(State::Changed, -500);
    s->panMinSliderButton(State::Ended, -500);
    EXPECT_DOUBLE_EQ(s->minSlider->center().x, 10);
    EXPECT_EQ(rec->finals.back().first, "0万");
    s->panMaxSliderButton(State::Began, 0);
    // No Changed comes before this Ended, so the end of a drag must apply its own translation and
    // not only report the last position.
    s->panMaxSliderButton(State::Ended, 900);
    EXPECT_DOUBLE_EQ(s->maxSlider->center().x, 340);
    EXPECT_EQ(rec->finals.back(), std::make_pair(std::string("0万"), std::string("55万")));
}

TEST_F(JLDoubleSliderTest, ThumbsNeverCross) {
    auto s = make();
    s->reset();
    s->panMinSliderButton(State::Began, 0);
    s->panMinSliderButton(State::Ended, 200);
    // Moving the lower thumb by 200 would carry it past the upper one. It stops with the left
    // edges 26 points apart, which is about 4.33 in value on this scale. The small allowance in
    // the next check is for rounding.
    EXPECT_DOUBLE_EQ(s->minSlider->frame().x + 26, s->maxSlider->frame().x);
    EXPECT_GE(s->currentMaxValue - s->currentMinValue, 26 * s->tatol() - 1e-9);
    s->panMaxSliderButton(State::Began, 0);
    s->panMaxSliderButton(State::Ended, -300);
    EXPECT_DOUBLE_EQ(s->maxSlider->frame().x, s->minSlider->frame().x + 26);
}

TEST_F(JLDoubleSliderTest, ValuesBelowZeroReportZeroBeforeTheRangeIsSet) {
    auto s = JLDoubleSlider::make({0, 0, 350, 95});
    s->delegate = rec;
    s->unit = "万";
    s->setMinNum(1);
    s->setMaxNum(50);
    s->panMinSliderButton(State::Began, 0);
    s->panMinSliderButton(State::Ended, -100);
    // The stored value may be negative; only the reported text is held at zero. Code that reads
    // currentMinValue directly must allow for that.
    EXPECT_LT(s->currentMinValue, 0);
    EXPECT_EQ(rec->finals.back().first, "0万");
}

TEST_F(JLDoubleSliderTest, TheMagnifierShowsWhileDraggingAndHidesAtTheEnd) {
    auto s = make();
    EXPECT_TRUE(s->magnifier->hidden);
    s->panMinSliderButton(State::Began, 0);
    EXPECT_FALSE(s->magnifier->hidden);
    s->panMinSliderButton(State::Changed, 5);
    EXPECT_FALSE(s->magnifier->hidden);
    // The notification hides the bubble in the middle of a drag, with no Ended sent. The next
    // Began has to show it again.
    kit::NotificationCenter::defaultCenter().post("HideView");
    EXPECT_TRUE(s->magnifier->hidden);
    s->panMinSliderButton(State::Began, 0);
    s->panMinSliderButton(State::Ended, 5);
    EXPECT_TRUE(s->magnifier->hidden);
}

TEST_F(JLDoubleSliderTest, TheMagnifierShowsTheScaleUnderTheThumbEnlarged) {
    auto s = make();
    s->reset();
    s->panMaxSliderButton(State::Began, 0);
    // The upper thumb starts at 100 and the lower one stands at 70, so this drag stops at 96, not
    // at 40.
    s->panMaxSliderButton(State::Changed, -60);
    auto shot = kit::render::renderView(*s, 2);
    ASSERT_TRUE(shot);
    if (const char* dir = std::getenv("VANTREL_PICTURES")) kit::render::writePng(*shot, std::string(dir) + "/magnifier.png");
    // The bubble is white of its own: the numbers and the track inside it are the slider's, enlarged.
    const kit::Point middle = s->magnifier->center();
    // A 50-point square around the middle stays within the 80-point bubble and leaves out its rim.
    // It is cut to the slider's bounds, and the check below makes sure that some area is left to
    // count in.
    const kit::Rect inside = kit::Rect{middle.x - 25, middle.y - 25, 50, 50}.intersection(s->bounds());
    ASSERT_FALSE(inside.isEmpty());
    EXPECT_GT(testsupport::countLike(*shot, inside, {0, 0, 0}, 100), 60);
    EXPECT_GT(testsupport::countLike(*shot, inside, {255, 0, 0}, 60), 60) << "the track";
}

// The bubble follows the dragged thumb: centred 4 points right of the thumb's
// middle and above it, showing the slider around a point 25 points over the
// thumb's top, wherever the thumb stops (at an end, or against the other).
TEST_F(JLDoubleSliderTest, TheMagnifierStandsOverTheDraggedThumb) {
    struct Case {
        const char* what;
        bool lower;
        double translation;
        double thumbCentre;
    };
    // After a reset the thumbs stand at 70 and 100. So -30 gives 40 and +60 gives 160, the far
    // drags stop at 10 and 340, and the lower thumb stops 26 short of the upper one, at 74.
    const Case cases[] = {
        {"lower, left", true, -30, 40},     {"lower, past the start", true, -500, 10},
        {"lower, onto the upper", true, 200, 74}, {"upper, right", false, 60, 160},
        {"upper, past the end", false, 900, 340},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = make();
        s->reset();
        auto thumb = c.lower ? s->minSlider : s->maxSlider;
        auto pan = [&](State state, double t) {
            c.lower ? s->panMinSliderButton(state, t) : s->panMaxSliderButton(state, t);
        };
        pan(State::Began, 0);
        pan(State::Changed, c.translation);
        EXPECT_DOUBLE_EQ(thumb->center().x, c.thumbCentre);
        // The thumb is 26 wide, so its middle is 13 from its left edge, and 4 more make 17.
        const kit::Point touch{thumb->frame().x + 17, thumb->frame().y - 25};
        EXPECT_FALSE(s->magnifier->hidden);
        EXPECT_DOUBLE_EQ(s->magnifier->center().x, touch.x);
        EXPECT_NEAR(s->magnifier->center().y, touch.y - 80.0 / 6, 1e-6);  // the radius is a float
        EXPECT_EQ(s->magnifier->frame().size(), (kit::Size{80, 80}));
        const auto& mirror = s->magnifier->layer().mirror;
        ASSERT_TRUE(mirror);
        EXPECT_DOUBLE_EQ(mirror->focus.x, touch.x);
        EXPECT_DOUBLE_EQ(mirror->focus.y, touch.y);
        EXPECT_DOUBLE_EQ(mirror->at.x, 44.8);
        EXPECT_DOUBLE_EQ(mirror->at.y, 49.6);
        pan(State::Ended, c.translation);
        EXPECT_TRUE(s->magnifier->hidden);
    }
}

TEST_F(JLDoubleSliderTest, ACancelledDragReportsItsFinalValuesAndHidesTheMagnifier) {
    auto s = make();
    s->reset();
    // Drops the report that the reset made, so the count below covers the drag alone.
    rec->finals.clear();
    s->panMaxSliderButton(State::Began, 0);
    s->panMaxSliderButton(State::Changed, 60);
    s->panMaxSliderButton(State::Cancelled, 60);
    ASSERT_EQ(rec->finals.size(), 1u);
    // Translations are totals since Began: 100 + 60 = 160, which is 25. Added up as steps, the two
    // calls would end at 220 and report 35.
    EXPECT_EQ(rec->finals[0].second, "25万");
    EXPECT_TRUE(s->magnifier->hidden);
}

TEST_F(JLDoubleSliderTest, APanOnTheThumbDrivesIt) {
    auto s = make();
    s->reset();
    auto pan = std::dynamic_pointer_cast<kit::PanGestureRecognizer>(s->maxSlider->gestureRecognizers().at(0));
    ASSERT_TRUE(pan);
    // Starts on the thumb and moves 30 points, one mark, so the upper value goes from 15 to 20.
    ASSERT_TRUE(pan->drag({13, 15}, {30, 0}));
    EXPECT_EQ(rec->finals.back(), std::make_pair(std::string("10万"), std::string("20万")));
}

TEST_F(JLDoubleSliderTest, HeightIsAtLeastEighty) {
    EXPECT_DOUBLE_EQ(JLDoubleSlider::make({0, 0, 300, 40})->frame().height, 80);
    EXPECT_DOUBLE_EQ(JLDoubleSlider::make({0, 0, 300, 95})->frame().height, 95);
}

}  // namespace slidertest
}  // namespace client
