/*
 * Tests a row of title buttons with a marker behind them that is moved in two ways. A tap or
 * setCurrentIndex moves it to a whole title and tells the delegate; setProgress takes a fractional
 * position, as a pager gives it, blends the colours of the titles around it and tells no one.
 * makeSegment builds the usual row with a recording delegate, and the tests then read the marker's
 * frame, the titles' colours and the recorded taps. Positions and indexes outside the row must
 * change nothing.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kit/testing/Driver.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "src/ui/RovoSegment.h"
#include "tests/src/ui/UiTest.h"

namespace client {
namespace {

const kit::Color kGrey = kit::Color::rgb(168, 168, 168);
// Equal to the segment's own default selected colour, so tests that set no colours can compare
// with it as well.
const kit::Color kYellow = kit::Color::rgb(255, 205, 52);

::testing::AssertionResult sameColor(const kit::Color& got, const kit::Color& want) {
    // Blended channels are computed in floating point, so an exact comparison could fail on the
    // last bits.
    const double e = 1e-6;
    if (std::abs(got.r - want.r) < e && std::abs(got.g - want.g) < e && std::abs(got.b - want.b) < e &&
        std::abs(got.a - want.a) < e) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << got.description() << " is not " << want.description();
}

kit::Color halfway(const kit::Color& a, const kit::Color& b) {
    return {(a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2, (a.a + b.a) / 2};
}

// Keeps each reported index in order, so a test can see a missing, repeated or unexpected call.
class SegmentTaps : public RovoSegmentDelegate {
public:
    void selectIndex(std::int64_t index) override { taps.push_back(index); }
    std::vector<std::int64_t> taps;
};

class RovoSegmentTest : public testsupport::BlankScreenTest {
protected:
    // A 320 x 44 segment of four 80-point titles, set up the way screens do.
    std::shared_ptr<RovoSegment> makeSegment(std::vector<std::string> titles = {"推荐", "最新", "专区", "问答"},
                                             std::int64_t type = 0) {
        auto segment = RovoSegment::lceSwitchCGRect({20, 10, 320, 44}, 0);
        segment->setNormalColor(kGrey);
        segment->setSelectedColor(kYellow);
        // The colours go in before the titles, which are coloured as they are made. The type comes
        // after them and so restyles a marker that already exists; a later test covers the
        // opposite order.
        segment->setTitleArray(std::move(titles));
        segment->setSliderType(type);
        segment->delegate = taps;
        driver->window()->rootViewController()->view()->addSubview(segment);
        driver->settle();
        return segment;
    }
    // The index must belong to an existing title, because titleButton returns null for others and
    // the result is dereferenced here.
    kit::Color colorOf(RovoSegment& s, int i) { return s.titleButton(i)->titleColor(kit::ControlState::Normal); }

    // Held by the fixture, so the record can still be read after a test has cleared the segment's
    // delegate.
    std::shared_ptr<SegmentTaps> taps = std::make_shared<SegmentTaps>();
};

TEST_F(RovoSegmentTest, TitlesSitSideBySideWithThePillBehindTheFirst) {
    auto segment = makeSegment();
    for (int i = 0; i < 4; ++i) {
        // Titles carry the tags 100, 101 and so on, and can be found by them.
        auto button = std::dynamic_pointer_cast<kit::Button>(segment->viewWithTag(100 + i));
        ASSERT_NE(button, nullptr) << i;
        EXPECT_EQ(button->frame(), kit::Rect(80.0 * i, 0, 80, 44));
        EXPECT_EQ(button->titleLabel()->font.size, 15);
        EXPECT_TRUE(button->exclusiveTouch);
        EXPECT_TRUE(sameColor(colorOf(*segment, i), i == 0 ? kYellow : kGrey)) << i;
    }
    EXPECT_EQ(segment->currentIndex(), 0);
    EXPECT_EQ(segment->progress(), 0);
    auto& pill = *segment->sliderView();
    // Type 0 restyled after the titles: at y 0 until the first position comes.
    EXPECT_EQ(pill.frame(), kit::Rect(0, 0, 80, 30));
    EXPECT_EQ(pill.backgroundColor, kit::Color::white());
    // Half the height of 30, which makes the ends round.
    EXPECT_EQ(pill.layer().cornerRadius, 15);
    EXPECT_TRUE(pill.clipsToBounds());
    EXPECT_EQ(segment->subviews().front(), segment->sliderView()) << "the marker lies behind the titles";

    // Setting the position it already has is not skipped: it centres the pill, (44 - 30) / 2 = 7.
    segment->setProgress(0);
    EXPECT_EQ(pill.frame(), kit::Rect(0, 7, 80, 30));
}

TEST_F(RovoSegmentTest, DefaultColoursWhenNoneAreSetBeforeTheTitles) {
    auto segment = RovoSegment::lceSwitchCGRect({0, 0, 200, 40});
    segment->setTitleArray({"关注", "粉丝"});
    EXPECT_TRUE(sameColor(segment->normalColor(), kit::Color::rgb(254, 254, 254)));
    EXPECT_TRUE(sameColor(segment->selectedColor(), kit::Color::rgb(255, 205, 52)));
    EXPECT_TRUE(sameColor(colorOf(*segment, 1), kit::Color::rgb(254, 254, 254)));
    // Here no type is set after the titles, so the pill is centred from the start: (40 - 30) / 2 =
    // 5, and half of 200 wide.
    EXPECT_EQ(segment->sliderView()->frame(), kit::Rect(0, 5, 100, 30));
}

TEST_F(RovoSegmentTest, ATapMovesTheMarkerAndTellsTheScreen) {
    auto segment = makeSegment();
    ASSERT_TRUE(driver->tap("专区")) << driver->lastError();
    EXPECT_EQ(taps->taps, (std::vector<std::int64_t>{2}));
    EXPECT_EQ(segment->currentIndex(), 2);
    EXPECT_EQ(segment->progress(), 2);
    // Two titles of 80 points lie before the third, so the marker starts at 160.
    EXPECT_EQ(segment->sliderView()->frame(), kit::Rect(160, 7, 80, 30));
    EXPECT_TRUE(sameColor(colorOf(*segment, 0), kGrey));
    EXPECT_TRUE(sameColor(colorOf(*segment, 2), kYellow));

    ASSERT_TRUE(driver->tap("推荐"));
    EXPECT_EQ(taps->taps, (std::vector<std::int64_t>{2, 0}));
    EXPECT_EQ(segment->sliderView()->frame().x, 0);
    EXPECT_TRUE(sameColor(colorOf(*segment, 0), kYellow));
    EXPECT_TRUE(sameColor(colorOf(*segment, 2), kGrey));
}

TEST_F(RovoSegmentTest, ASwipeBlendsTheTwoTitlesBesideTheMarker) {
    auto segment = makeSegment();
    // Half of an 80-point title puts the marker at 40. The index stays 0, as the position has not
    // reached title 1.
    segment->setProgress(0.5f);
    EXPECT_EQ(segment->sliderView()->frame().x, 40);
    EXPECT_EQ(segment->currentIndex(), 0);
    EXPECT_TRUE(sameColor(colorOf(*segment, 0), halfway(kGrey, kYellow)));
    EXPECT_TRUE(sameColor(colorOf(*segment, 1), halfway(kGrey, kYellow)));
    EXPECT_TRUE(sameColor(colorOf(*segment, 2), kGrey));

    segment->setProgress(0.75f);
    // At 0.75 title 1 has a quarter of the grey left. Its blue, for example, is 52 + 0.25 * (168 -
    // 52) = 81 of 255.
    EXPECT_TRUE(sameColor(colorOf(*segment, 1), kit::Color{kYellow.r + 0.25 * (kGrey.r - kYellow.r),
                                                             kYellow.g + 0.25 * (kGrey.g - kYellow.g),
                                                             kYellow.b + 0.25 * (kGrey.b - kYellow.b), 1}));

    segment->setProgress(1);
    EXPECT_EQ(segment->currentIndex(), 1);
    EXPECT_TRUE(sameColor(colorOf(*segment, 0), kGrey));
    EXPECT_TRUE(sameColor(colorOf(*segment, 1), kYellow));
    EXPECT_TRUE(taps->taps.empty()) << "positions from the pager are not taps";
}

TEST_F(RovoSegmentTest, AJumpByTapRecoloursOnlyTheTitlesLeftAndReached) {
    auto segment = makeSegment();
    // A swipe that stopped half way leaves title 1 blended; going back to 0
    // by position recolours 0 and the title being left, which is 0 itself.
    segment->setProgress(0.5f);
    segment->setProgress(0);
    // Goes from title 0 straight to title 3. Titles 1 and 2 are passed over and keep the colours
    // they had: 1 is still blended from the swipe, 2 was never touched.
    ASSERT_TRUE(driver->tap("问答"));
    EXPECT_TRUE(sameColor(colorOf(*segment, 0), kGrey));
    EXPECT_TRUE(sameColor(colorOf(*segment, 3), kYellow));
    EXPECT_TRUE(sameColor(colorOf(*segment, 1), halfway(kGrey, kYellow))) << "untouched by the jump";
    EXPECT_TRUE(sameColor(colorOf(*segment, 2), kGrey));
}

TEST_F(RovoSegmentTest, PositionsOutsideTheTitlesAreIgnored) {
    auto segment = makeSegment();
    // With four titles, 3 is the last valid position, so the values below test just beyond each
    // end as well as far outside.
    segment->setProgress(3);
    EXPECT_EQ(segment->progress(), 3);
    EXPECT_EQ(segment->sliderView()->frame().x, 240);
    const auto marker = segment->sliderView()->frame();

    // NaN needs its own care: it compares false with both limits, so a check that only asks
    // whether the value is too small or too large would let it through.
    for (float p : {3.0001f, -0.0001f, -1.0f, 7.0f, std::nanf("")}) {
        segment->setProgress(p);
        EXPECT_EQ(segment->progress(), 3) << p;
        EXPECT_EQ(segment->currentIndex(), 3) << p;
        EXPECT_EQ(segment->sliderView()->frame(), marker) << p;
        EXPECT_TRUE(sameColor(colorOf(*segment, 3), kYellow)) << p;
    }
}

TEST_F(RovoSegmentTest, TheUnderlineRunsAlongTheBottomInTheSelectedColour) {
    auto segment = makeSegment({"全部", "进行中", "回放"}, 1);
    auto& line = *segment->sliderView();
    // The line is 2 points high and rests on the bottom edge, 44 - 2 = 42. Its width is a third of
    // the row.
    EXPECT_EQ(line.frame(), kit::Rect(0, 42, 320.0 / 3, 2));
    EXPECT_EQ(line.backgroundColor, kYellow);
    EXPECT_EQ(line.layer().cornerRadius, 1);
    ASSERT_TRUE(driver->tap("回放"));
    EXPECT_EQ(line.frame(), kit::Rect(640.0 / 3, 42, 320.0 / 3, 2));

    // Another type is only stored: the marker keeps its look.
    segment->setSliderType(5);
    // The value is kept as given, even though no look belongs to it.
    EXPECT_EQ(segment->sliderType(), 5);
    EXPECT_EQ(line.frame(), kit::Rect(640.0 / 3, 42, 320.0 / 3, 2));
}

TEST_F(RovoSegmentTest, ATypeChosenBeforeTheTitlesGivesTheMarkerItsLook) {
    auto segment = RovoSegment::lceSwitchCGRect({0, 0, 300, 40});
    segment->setSliderType(1);
    // The marker is made together with the titles, so before that there is only the stored type
    // and callers must expect null.
    EXPECT_EQ(segment->sliderView(), nullptr);
    segment->setTitleArray({"车友圈", "车友会", "活动"});
    // With the type known beforehand the line is in its final place at once, 40 - 2 = 38, without
    // a first setProgress.
    EXPECT_EQ(segment->sliderView()->frame(), kit::Rect(0, 38, 100, 2));
    EXPECT_EQ(segment->sliderView()->backgroundColor, kYellow);
    segment->setProgress(2);
    EXPECT_EQ(segment->sliderView()->frame(), kit::Rect(200, 38, 100, 2));
}

TEST_F(RovoSegmentTest, WithoutADelegateATapStillMovesTheMarker) {
    auto segment = makeSegment();
    segment->delegate.reset();
    ASSERT_TRUE(driver->tap("最新"));
    EXPECT_EQ(segment->currentIndex(), 1);
    EXPECT_EQ(segment->sliderView()->frame().x, 80);
    EXPECT_TRUE(taps->taps.empty());
}

TEST_F(RovoSegmentTest, SettingTheCurrentIndexActsAsATap) {
    auto segment = makeSegment();
    // Unlike setProgress, setting the index from code also reports to the delegate, just as a
    // finger would.
    segment->setCurrentIndex(2);
    EXPECT_EQ(taps->taps, (std::vector<std::int64_t>{2}));
    EXPECT_EQ(segment->sliderView()->frame().x, 160);
    // An index without a title does nothing.
    segment->setCurrentIndex(4);
    // 4 is one past the last of four titles and -1 lies before the first; neither may reach the
    // delegate.
    segment->setCurrentIndex(-1);
    EXPECT_EQ(taps->taps, (std::vector<std::int64_t>{2}));
    EXPECT_EQ(segment->currentIndex(), 2);
}

TEST_F(RovoSegmentTest, ASecondTitleArrayReplacesTheFirstRow) {
    auto segment = makeSegment();
    // Selects the third title first, so that the new row has an old selection, position and colour
    // to clear.
    ASSERT_TRUE(driver->tap("专区"));

    segment->setTitleArray({"消息", "通知"});
    int buttons = 0;
    // Each button adds one; the marker is a subview too but not a button, so it is not counted.
    for (auto& v : segment->subviews()) buttons += std::dynamic_pointer_cast<kit::Button>(v) != nullptr;
    EXPECT_EQ(buttons, 2);
    EXPECT_FALSE(driver->sees("推荐"));
    EXPECT_FALSE(driver->sees("专区"));
    // The tag of the old third title must be gone, or a lookup by tag would find a button that no
    // longer belongs to the row.
    EXPECT_EQ(segment->viewWithTag(102), nullptr);
    EXPECT_EQ(segment->titleButton(1)->frame(), kit::Rect(160, 0, 160, 44));
    EXPECT_EQ(segment->currentIndex(), 0);
    EXPECT_EQ(segment->progress(), 0);
    // Back at the first title, already centred, and as wide as one of two titles: 320 / 2 = 160.
    EXPECT_EQ(segment->sliderView()->frame(), kit::Rect(0, 7, 160, 30));
    EXPECT_TRUE(sameColor(colorOf(*segment, 0), kYellow));
    EXPECT_TRUE(sameColor(colorOf(*segment, 1), kGrey));

    ASSERT_TRUE(driver->tap("通知"));
    EXPECT_EQ(taps->taps, (std::vector<std::int64_t>{2, 1}));
    EXPECT_EQ(segment->sliderView()->frame().x, 160);
    // It was valid with four titles, but the limit follows the new row, whose last position is 1.
    segment->setProgress(2);  // a position of the old row
    EXPECT_EQ(segment->progress(), 1);
}

TEST_F(RovoSegmentTest, NoTitlesMakeAnEmptyRowThatIgnoresEverything) {
    auto segment = makeSegment({});
    EXPECT_EQ(segment->titleButton(0), nullptr);
    // With no titles there is nothing to divide the row by, so the marker gets width 0.
    EXPECT_EQ(segment->sliderView()->frame().width, 0);
    // Even 0 lies outside an empty row, so neither this nor the index below may touch a title or
    // report a tap.
    segment->setProgress(0);
    segment->setCurrentIndex(0);
    EXPECT_EQ(segment->progress(), 0);
    EXPECT_TRUE(taps->taps.empty());

    // An empty row is not a dead end: titles given later make it work in full, with the same
    // delegate and type.
    segment->setTitleArray({"车系", "车型"});
    ASSERT_TRUE(driver->tap("车型"));
    EXPECT_EQ(taps->taps, (std::vector<std::int64_t>{1}));
    EXPECT_EQ(segment->sliderView()->frame(), kit::Rect(160, 7, 160, 30));
}

}  // namespace
}  // namespace client
