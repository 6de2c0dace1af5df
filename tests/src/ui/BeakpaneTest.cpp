/*
 * Checks where Beakpane puts a popover and how it opens and closes. Two parameterised tables cover
 * the geometry without a driver: the sideways push that keeps the bubble within its container, and
 * the choice of side from the room around the anchor. The on-screen tests run ConditionScreen
 * under the driver, advance the clock by hand and read handler counts, transforms and superviews
 * between steps. A dismissal changes some state at once and the rest when its animation ends, so
 * the order of advances and checks matters.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "kit/testing/Driver.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/Window.h"
#include "src/ui/Beakpane.h"
#include "tests/src/ui/UiTest.h"

namespace client {
namespace {

using testsupport::UiTest;

// ---- Side and push against the container's edges ----

struct PushCase {
    const char* name;
    double screenWidth;
    double contentWidth;
    double pointX;
    // Centring on the point gives pointX - contentWidth / 2, and then the push applies. 20 - 50 =
    // -30 becomes 10; 300 - 50 = 250 would end at 350, so it becomes 320 - 10 - 100 = 210. The
    // 360-wide content starts at 160 - 180 = -20 and ends at 340, past 320, so it moves to -40.
    // The 454-wide one starts at 100 - 227 = -127 and ends at 327, short of 414, so it moves to 0.
    double expectedX;
};

// A 100-wide content is kept 10 points inside; one as wide as the container
// or wider has no margin: its right edge goes on the container's right edge
// when it overflows there, else its left edge on 0.
const PushCase kPushCases[] = {
    {"320 left edge", 320, 100, 20, 10},
    {"320 middle", 320, 100, 160, 110},
    {"320 right edge", 320, 100, 300, 210},
    {"375 left edge", 375, 100, 5, 10},
    {"375 just inside", 375, 100, 60, 10},
    {"375 right edge", 375, 100, 370, 265},
    {"414 left edge", 414, 100, 0, 10},
    {"414 middle", 414, 100, 207, 157},
    {"414 right edge", 414, 100, 400, 304},
    {"375 full width right of centre", 375, 375, 200, 0},
    {"375 full width left of centre", 375, 375, 150, 0},
    {"320 wider than the screen", 320, 360, 160, -40},
    {"414 wider than the screen, pointing left", 414, 454, 100, 0},
};

class BeakpanePush : public UiTest, public ::testing::WithParamInterface<PushCase> {};

TEST_P(BeakpanePush, KeepsTheBubbleInsideAndTheArrowOnThePoint) {
    const auto& c = GetParam();
    // Both positions share one expected x, because the sideways push does not depend on whether
    // the bubble is above or below the point.
    for (unsigned position : {Beakpane::kAbove, Beakpane::kBelow}) {
        auto container = std::make_shared<kit::View>(kit::Rect{0, 0, c.screenWidth, 400});
        auto content = std::make_shared<kit::View>(kit::Rect{0, 0, c.contentWidth, 50});
        auto pane = Beakpane::popover();
        pane->showAtPoint({c.pointX, 200}, position, content, container);
        container->layoutIfNeeded();
        kit::Rect f = pane->frame();
        EXPECT_DOUBLE_EQ(f.x, c.expectedX) << "position " << position;
        EXPECT_EQ(f.width, c.contentWidth);
        // The 50-point content plus the 9-point arrow.
        EXPECT_EQ(f.height, 59);
        // The tip stays at y 200 either way: above, the pane runs from 141 down to it; below, the
        // pane starts there.
        EXPECT_EQ(f.y, position == Beakpane::kAbove ? 200 - 59 : 200);
        // The anchor sits on the arrow tip, so scaling grows out of it.
        kit::Point anchor = pane->layer().anchorPoint;
        // The anchor is a fraction of the width and is not limited to 0..1. For "320 left edge" it
        // is 0.1, as 10 + 0.1 * 100 = 20. For "414 left edge" the point is at 0 while the bubble
        // starts at 10, so the fraction is -0.1.
        EXPECT_DOUBLE_EQ(f.x + anchor.x * f.width, c.pointX);
        EXPECT_EQ(anchor.y, position == Beakpane::kAbove ? 1 : 0);
        // Below the point the arrow takes the top 9 points and moves the content down; above it
        // the arrow hangs under the content, which stays at 0.
        EXPECT_EQ(content->frame().y, position == Beakpane::kBelow ? 9 : 0);
        EXPECT_EQ(content->superview(), pane);
    }
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them to be
// unique. Just spaces and commas are replaced, so a case name with a hyphen, say, would need this
// loop extended. "320 left edge" becomes 320_left_edge.
INSTANTIATE_TEST_SUITE_P(Cases, BeakpanePush, ::testing::ValuesIn(kPushCases), [](const auto& info) {
    std::string n = info.param.name;
    for (auto& ch : n) {
        if (ch == ' ' || ch == ',') ch = '_';
    }
    return n;
});

struct SideCase {
    const char* name;
    kit::Rect anchor;
    unsigned requested;
    // The side expected in popoverPosition. It differs from the request when there is no room on
    // that side, when the request is automatic, or when it is a number that names neither side.
    unsigned side;
    // Expected y of the arrow tip: the anchor's top less 4 when above, as 250 - 4 = 246, or its
    // bottom plus 4 when below, as 100 + 20 + 4 = 124.
    double pointY;
};

// Container 400 high, content 50 high, gap 4.
const SideCase kSideCases[] = {
    {"no room above", {100, 30, 40, 20}, Beakpane::kAbove, Beakpane::kBelow, 54},
    {"no room below", {100, 350, 40, 20}, Beakpane::kBelow, Beakpane::kAbove, 346},
    {"room both ways, automatic, more above", {100, 250, 40, 20}, Beakpane::kAutomatic, Beakpane::kAbove, 246},
    {"room both ways, automatic, more below", {100, 100, 40, 20}, Beakpane::kAutomatic, Beakpane::kBelow, 124},
    {"room both ways, automatic, equal", {100, 190, 40, 20}, Beakpane::kAutomatic, Beakpane::kBelow, 214},
    {"room both ways, asked above", {100, 100, 40, 20}, Beakpane::kAbove, Beakpane::kAbove, 96},
    {"room both ways, asked below", {100, 250, 40, 20}, Beakpane::kBelow, Beakpane::kBelow, 274},
    {"room both ways, any other nonzero asks below", {100, 250, 40, 20}, 7, Beakpane::kBelow, 274},
};

class BeakpaneSide : public UiTest, public ::testing::WithParamInterface<SideCase> {};

// A requested side is kept when the content fits there and flipped when it does not: an anchor at
// y 30 leaves 30 points above, less than the content's 50. Automatic takes the larger room, 250
// above against 130 below for the anchor at y 250. At y 190 there are 190 points both ways, and
// the tie goes below.
TEST_P(BeakpaneSide, ChoosesTheSideFromTheRoomAroundTheAnchor) {
    const auto& c = GetParam();
    auto container = std::make_shared<kit::View>(kit::Rect{0, 0, 375, 400});
    auto anchor = std::make_shared<kit::View>(c.anchor);
    container->addSubview(anchor);
    auto content = std::make_shared<kit::View>(kit::Rect{0, 0, 100, 50});
    auto pane = Beakpane::popover();
    pane->showAtView(anchor, c.requested, content, container);
    EXPECT_EQ(pane->popoverPosition, c.side);
    // The tip's x is the anchor's horizontal middle, 100 + 40 / 2 = 120, the same in each case of
    // the table.
    EXPECT_EQ(pane->arrowShowPoint, (kit::Point{120, c.pointY}));
}

INSTANTIATE_TEST_SUITE_P(Cases, BeakpaneSide, ::testing::ValuesIn(kSideCases), [](const auto& info) {
    std::string n = info.param.name;
    for (auto& ch : n) {
        if (ch == ' ' || ch == ',') ch = '_';
    }
    return n;
});

TEST_F(UiTest, BeakpaneTextContentIsInsetByThreePoints) {
    auto container = std::make_shared<kit::View>(kit::Rect{0, 0, 375, 400});
    auto anchor = std::make_shared<kit::View>(kit::Rect{100, 100, 40, 20});
    container->addSubview(anchor);
    auto pane = Beakpane::popover();
    pane->cornerRadius = 6;
    // No side is given, so the room decides: 100 points above the anchor against 280 below puts
    // the pane below, with its arrow on top.
    pane->showAtView(anchor, kit::AttributedString("车型"), container);
    container->layoutIfNeeded();
    // contentView is a weak pointer and has to be locked first; the cast then shows that the
    // attributed text was given a label of its own.
    auto label = std::dynamic_pointer_cast<kit::Label>(pane->contentView.lock());
    ASSERT_TRUE(label);
    EXPECT_EQ(pane->contentInset, (kit::EdgeInsets{3, 3, 3, 3}));
    // 34 x 25 text plus 3 on each side, plus the arrow.
    EXPECT_EQ(pane->frame().size(), (kit::Size{40, 31 + 9}));
    // The 9-point arrow plus the 3-point top inset gives y 12.
    EXPECT_EQ(label->frame().origin(), (kit::Point{3, 12}));
    // With insets the label keeps square, unclipped corners; the bubble rounds its own.
    EXPECT_EQ(label->layer().cornerRadius, 0);
    EXPECT_FALSE(label->clipsToBounds());
    auto path = pane->bubblePath();
    // The bubble's body starts at y 9, under the arrow. With radius 6 the corner's circle is
    // centred on (6, 15), and this point is about 7.8 away from it, so the rounding leaves it
    // outside.
    EXPECT_FALSE(path.contains({0.5, 9.5}));
    EXPECT_TRUE(path.contains({3, 20}));
    EXPECT_TRUE(path.contains({20, 5}));  // the arrow, over the anchor's middle
}

// ---- On a screen, through the driver ----

// A car screen's condition row: a car-type button over a size-class area that
// opens the selection row in a popover under the button.
class ConditionScreen : public kit::ViewController {
public:
    void viewDidLoad() override {
        view()->backgroundColor = kit::Color::white();
        area = std::make_shared<kit::View>(kit::Rect{0, 100, 375, 175});
        view()->addSubview(area);
        carType = std::make_shared<kit::Button>(kit::Rect{20, 10, 80, 30});
        carType->setTitle("轿车");
        area->addSubview(carType);
        // Sits at y 130 in the area, below the open car row, which ends at 44 + 59 = 103, so the
        // popover does not cover it.
        other = std::make_shared<kit::Button>(kit::Rect{200, 130, 80, 30});
        other->setTitle("SUV");
        // The closures hold a bare this, since a shared pointer would tie the screen to its own
        // buttons in a cycle. They must not fire after the screen is gone.
        other->addTarget(this, kit::ControlEvent::TouchUpInside, [this] { ++otherTaps; });
        area->addSubview(other);
        // Kept as a member because the pane's contentView is weak and the row leaves the pane on
        // dismissal; this reference lets the same row be shown again.
        row = std::make_shared<kit::View>(kit::Rect{0, 0, 375, 50});
        row->backgroundColor = kit::Color::rgb(245, 245, 245);
        auto small = std::make_shared<kit::Button>(kit::Rect{10, 10, 60, 30});
        small->setTitle("小型车");
        small->addTarget(this, kit::ControlEvent::TouchUpInside, [this] { pane->dismiss_car(); });
        row->addSubview(small);
        pane = Beakpane::popover();
        pane->animationSpring = true;
        // Selects the clear overlay that lets touches through; ADimmingOverlayClosesOnATapOutside
        // switches to 0 for the dark one that closes on a tap.
        pane->maskType = 1;
        // The tip is at x 60, the button's middle (20 + 80 / 2), and at y 44, 4 points under the
        // button's bottom edge.
        carType->addTarget(this, kit::ControlEvent::TouchUpInside,
                           [this] { pane->showAtPointInCarView({60, 44}, Beakpane::kBelow, row, area); });
    }
    std::shared_ptr<kit::View> area;
    std::shared_ptr<kit::Button> carType;
    std::shared_ptr<kit::Button> other;
    std::shared_ptr<kit::View> row;
    std::shared_ptr<Beakpane> pane;
    int otherTaps = 0;
};

class BeakpaneOnScreen : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        screen = std::make_shared<ConditionScreen>();
        driver = std::make_unique<kit::testing::Driver>(screen);
    }
    // Undoes SetUp in reverse, dropping the driver before the base class cleans up.
    void TearDown() override {
        driver.reset();
        UiTest::TearDown();
    }
    std::shared_ptr<ConditionScreen> screen;
    std::unique_ptr<kit::testing::Driver> driver;
};

TEST_F(BeakpaneOnScreen, TheCarRowOpensUnderTheButtonAndTheAreaGrows) {
    int shown = 0;
    screen->pane->didShowHandler = [&] { ++shown; };
    ASSERT_TRUE(driver->tap("轿车")) << driver->lastError();
    auto& pane = *screen->pane;
    EXPECT_EQ(pane.superview(), screen->area);
    // The area has already gone from 175 to 210 high, although the clock has not moved since the
    // tap.
    EXPECT_EQ(screen->area->frame(), (kit::Rect{0, 100, 375, 210}));
    EXPECT_EQ(pane.frame(), (kit::Rect{0, 44, 375, 59}));
    // The transform reads as its final value while the animation is still running; didShowHandler
    // is what waits for the end.
    EXPECT_TRUE(pane.transform().isIdentity());
    EXPECT_TRUE(driver->sees("小型车"));
    EXPECT_EQ(shown, 0);
    driver->advance(0.4);
    EXPECT_EQ(shown, 1);
}

TEST_F(BeakpaneOnScreen, AClearOverlayLetsTapsThroughAndKeepsThePopoverOpen) {
    ASSERT_TRUE(driver->tap("轿车"));
    driver->advance(0.4);
    ASSERT_TRUE(screen->pane->blackOverlay);
    // With interaction off, hit testing passes over the overlay, so touches reach the views
    // beneath it.
    EXPECT_FALSE(screen->pane->blackOverlay->userInteractionEnabled);
    EXPECT_TRUE(screen->pane->blackOverlay->backgroundColor.isClear());
    // The tap falls through to the area under the overlay, where nothing answers it.
    EXPECT_FALSE(driver->tap(screen->pane->blackOverlay));
    ASSERT_TRUE(driver->tap("SUV")) << driver->lastError();
    EXPECT_EQ(screen->otherTaps, 1);
    // Gives a delayed dismissal time to show itself before the pane is checked as still open.
    driver->advance(1);
    EXPECT_TRUE(screen->pane->isShown());
    EXPECT_TRUE(driver->sees("小型车"));
}

TEST_F(BeakpaneOnScreen, ChoosingARowShrinksItIntoTheArrowAndTheAreaShrinks) {
    int dismissed = 0;
    screen->pane->didDismissHandler = [&] { ++dismissed; };
    ASSERT_TRUE(driver->tap("轿车"));
    driver->advance(0.4);
    ASSERT_TRUE(driver->tap("小型车")) << driver->lastError();
    EXPECT_EQ(screen->area->frame().height, 175);
    EXPECT_FALSE(driver->sees("小型车"));  // the content leaves at once
    // The screen's row still owns the view, so expired here means that the pane has cleared its
    // own pointer, not that the view was destroyed.
    EXPECT_TRUE(screen->pane->contentView.expired());
    EXPECT_EQ(screen->pane->transform(), kit::AffineTransform::scale(0.0001, 0.0001));
    EXPECT_EQ(screen->pane->superview(), screen->area);
    screen->pane->dismiss();  // again while it shrinks: nothing more
    driver->advance(0.3);
    EXPECT_EQ(screen->pane->superview(), nullptr);
    EXPECT_EQ(screen->pane->blackOverlay->superview(), nullptr);
    // One call in spite of two dismissals: the row's dismiss_car and the repeat during the shrink.
    EXPECT_EQ(dismissed, 1);
    // Shown again, it grows back to full size.
    ASSERT_TRUE(driver->tap("轿车"));
    // The dismissal left the scale at 0.0001, so showing again has to restore the transform or the
    // pane would stay too small to see.
    EXPECT_TRUE(screen->pane->transform().isIdentity());
    EXPECT_TRUE(driver->sees("小型车"));
    EXPECT_EQ(screen->area->frame().height, 210);
}

TEST_F(BeakpaneOnScreen, ADimmingOverlayClosesOnATapOutside) {
    auto& pane = *screen->pane;
    pane.maskType = 0;
    pane.animationSpring = false;
    int shown = 0, dismissed = 0;
    pane.didShowHandler = [&] { ++shown; };
    pane.didDismissHandler = [&] { ++dismissed; };
    auto label = std::make_shared<kit::Label>(kit::Rect{0, 0, 120, 30});
    label->setText("紧凑型车");
    pane.showAtView(screen->carType, label, screen->area);
    driver->settle();
    EXPECT_EQ(pane.blackOverlay->backgroundColor, kit::Color::black().withAlpha(0.3));
    EXPECT_EQ(pane.blackOverlay->frame(), screen->area->bounds());
    EXPECT_TRUE(driver->sees("紧凑型车"));
    // The tip is at x 60 and the content is 120 wide, so centring gives 0 and the 10-point margin
    // moves the pane to 10..130. The overlay's middle, at 187.5, stays uncovered for this tap.
    ASSERT_TRUE(driver->tap(pane.blackOverlay)) << driver->lastError();
    // Without the spring nothing changes visibly until the empty animation ends.
    EXPECT_TRUE(pane.transform().isIdentity());
    EXPECT_TRUE(driver->sees("紧凑型车"));
    driver->advance(0.3);
    EXPECT_FALSE(driver->sees("紧凑型车"));
    EXPECT_EQ(pane.superview(), nullptr);
    EXPECT_EQ(pane.blackOverlay->superview(), nullptr);
    // Without the spring didShowHandler is not called, while didDismissHandler still is.
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(dismissed, 1);
}

TEST_F(BeakpaneOnScreen, AShowDuringTheDismissKeepsItOpen) {
    int dismissed = 0;
    screen->pane->didDismissHandler = [&] { ++dismissed; };
    ASSERT_TRUE(driver->tap("轿车"));
    // Starts the shrink and leaves the clock alone, so the next tap arrives while the dismissal's
    // completion is pending. If that completion ran its course regardless, it would remove the
    // pane that had just been reopened.
    screen->pane->dismiss();
    ASSERT_TRUE(driver->tap("轿车"));
    driver->advance(1);
    EXPECT_EQ(dismissed, 0);
    EXPECT_TRUE(screen->pane->isShown());
    EXPECT_TRUE(driver->sees("小型车"));
    EXPECT_EQ(kit::View::animationsInFlight(), 0);
}

TEST_F(BeakpaneOnScreen, WithoutAContainerItOpensInTheRootScreenWithAShadow) {
    // A second pane, separate from the screen's own. It is shown without a container and has to
    // find the root controller's view by itself.
    auto pane = Beakpane::popover();
    EXPECT_TRUE(pane->applyShadow());
    EXPECT_EQ(pane->layer().shadowOpacity, 0.5);
    EXPECT_EQ(pane->layer().shadowRadius, 2);
    EXPECT_EQ(pane->layer().shadowOffset, (kit::Size{0, 0}));
    pane->showAtView(screen->area, kit::AttributedString("轿车和SUV"));
    driver->settle();
    EXPECT_EQ(pane->superview(), screen->view());
    EXPECT_EQ(pane->containerView.lock(), screen->view());
    // The area (100..275) has more room below it on the 667-point screen.
    EXPECT_EQ(pane->popoverPosition, Beakpane::kBelow);
    // x is the area's middle, 375 / 2, and y is its bottom edge at 275 plus the 4-point gap.
    EXPECT_EQ(pane->arrowShowPoint, (kit::Point{187.5, 279}));
    EXPECT_TRUE(driver->sees("轿车和SUV"));
    pane->setApplyShadow(false);
    EXPECT_TRUE(pane->layer().shadowColor.isClear());
    EXPECT_EQ(pane->layer().shadowOpacity, 0);
}

TEST_F(BeakpaneOnScreen, ADismissWhenClosedChangesNothingButTheCarDismissStillResetsTheArea) {
    int dismissed = 0;
    screen->pane->didDismissHandler = [&] { ++dismissed; };
    screen->pane->dismiss();
    screen->pane->dismiss_car();
    // Leaves time for a late completion, so a count of zero means that neither dismissal had
    // queued one.
    driver->advance(1);
    EXPECT_EQ(dismissed, 0);
    EXPECT_EQ(screen->area->frame().height, 175);
}

}  // namespace
}  // namespace client
