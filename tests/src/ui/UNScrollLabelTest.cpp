/*
 * Drives a scrolling text label on a simulated clock and checks when it runs, how far and for how
 * long. The tests build a 200-point box with makeLabel, give it a text through setTitle and then
 * move the driver's clock. A text wider than the box has a copy half a box behind it, and a run
 * moves the copy to where the text began. The end offset is set as soon as a run starts, so the
 * tests read the run's length from the animation, or call watch and collect the offsets set when
 * one run ends and the next begins.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kit/testing/Driver.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "src/ui/UNScrollLabel.h"
#include "tests/src/ui/UiTest.h"

namespace client {
namespace {

// At 20 points a CJK character is 20 points wide.
std::string cjk(int count) {
    std::string s;
    // i counts characters, not bytes, and the two alternate: cjk(3) is 车友车.
    for (int i = 0; i < count; ++i) s += i % 2 ? "友" : "车";
    return s;
}

class UNScrollLabelTest : public testsupport::BlankScreenTest {
protected:
    // A 200 x 30 status line on the screen, in the 20-point font.
    std::shared_ptr<UNScrollLabel> makeLabel(bool onScreen = true) {
        // With onScreen false the label has no superview yet, so a test can set its text first or
        // put it under another view.
        auto label = std::make_shared<UNScrollLabel>(kit::Rect{40, 100, 200, 30}, kit::Font::system(20));
        label->setFont(kit::Font::system(20));
        if (onScreen) screen()->addSubview(label);
        return label;
    }
    // Goes through the driver, so it works only between SetUp, which creates the driver, and
    // TearDown, which resets it.
    std::shared_ptr<kit::View> screen() { return driver->window()->rootViewController()->view(); }

    // Every content offset the label's scroll view passes through from now on.
    void watch(UNScrollLabel& label) {
        offsets.clear();
        // The fixture's address is the observer's key; removing it first leaves one observer when
        // the same scroll view is watched again. The observer belongs to the present scroll view,
        // and setTitle on a running label puts in a new one, so watch has to come after setTitle.
        label.scrollView()->removeObserver(this);
        label.scrollView()->addObserver(this, [this](kit::ScrollView& s, kit::ScrollView::Change c) {
            if (c == kit::ScrollView::Change::ContentOffset) offsets.push_back(s.contentOffset().x);
        });
    }
    std::vector<double> offsets;
};

TEST_F(UNScrollLabelTest, ALongTextRunsWithItsCopyHalfABoxBehindAndStartsAgain) {
    auto label = makeLabel();
    label->setTitle(cjk(15), true);  // 300 points in a 200-point box

    const auto& first = *label->firstLabel();
    const auto& second = *label->secondLabel();
    EXPECT_EQ(first.frame(), kit::Rect(0, 0.5, 300, 29));
    // The copy starts at 300 + 200 / 2 = 400, and the content ends where the copy ends, at 400 +
    // 300 = 700.
    EXPECT_EQ(second.frame(), kit::Rect(400, 0.5, 300, 29));
    EXPECT_EQ(second.text(), cjk(15));
    EXPECT_EQ(label->scrollView()->contentSize(), (kit::Size{700, 30}));
    EXPECT_TRUE(label->isAnimating());
    // The run's end position is taken at once; its length is on the clock.
    EXPECT_EQ(label->scrollView()->contentOffset().x, 400);
    const auto* run = label->scrollView()->layer().animation(UNScrollLabel::kScrollKey);
    ASSERT_NE(run, nullptr);
    // The time follows the whole content width at 60 points a second, 700 / 60 = 11.67 s, although
    // the offset moves only 400 points.
    EXPECT_DOUBLE_EQ(run->duration, 700.0 / 60);
    EXPECT_EQ(run->fromValue.doubleValue(), 0);
    EXPECT_EQ(run->toValue.doubleValue(), 400);

    watch(*label);
    // Stops 0.01 s short of the end. An offset recorded by now would mean that the run ended early
    // or moved the offset in steps.
    driver->advance(700.0 / 60 - 0.01);
    EXPECT_TRUE(offsets.empty());
    // The extra microsecond carries the clock past the end in spite of rounding. At offset 400 the
    // copy stands exactly where the first text stands at offset 0, which is why the drop to 0
    // can't be seen.
    driver->advance(0.01 + 1e-6);
    // Back to the start with no visible jump, and off again.
    EXPECT_EQ(offsets, (std::vector<double>{0, 400}));
    EXPECT_EQ(second.frame().x, 400);
    EXPECT_TRUE(label->isAnimating());
    driver->advance(700.0 / 60);
    EXPECT_EQ(offsets, (std::vector<double>{0, 400, 0, 400}));
}

TEST_F(UNScrollLabelTest, TextsThatFitStandStill) {
    struct Case {
        std::string text;
        double width;
    };
    // Exactly the box's width does not run: the text must be wider.
    for (const Case& c : {Case{cjk(10), 200}, Case{"Vantrel", 7 * 11}, Case{"", 0}}) {
        auto label = makeLabel();
        label->setTitle(c.text, true);
        // Scrolling was asked for, yet animate() reads false afterwards: a text that fits switches
        // the request off. The first label is as wide as the box, even for the empty text.
        EXPECT_FALSE(label->animate()) << c.text;
        EXPECT_FALSE(label->isAnimating()) << c.text;
        EXPECT_EQ(label->firstLabel()->frame().width, 200) << c.text;
        EXPECT_EQ(label->firstLabel()->text(), c.text);
        EXPECT_EQ(label->secondLabel()->text(), "") << c.text;
        EXPECT_EQ(label->scrollView()->contentSize(), (kit::Size{200, 30})) << c.text;
        EXPECT_TRUE(label->scrollView()->layer().animationKeys().empty()) << c.text;
        watch(*label);
        driver->advance(60);
        EXPECT_TRUE(offsets.empty()) << c.text;
        // Takes this case's label off the screen before the next one is added in the same place.
        label->removeFromSuperview();
    }
}

TEST_F(UNScrollLabelTest, ALongTextWithoutScrollingStaysAtItsStart) {
    auto label = makeLabel();
    // The 14 CJK characters alone take 280 points, so the text is too wide whatever the Latin
    // letters add.
    label->setTitle("Hello 车友 " + cjk(12), false);
    EXPECT_GT(label->firstLabel()->frame().width, 200);
    // The copy is laid out with the same gap of 100 even when no run is asked for.
    EXPECT_EQ(label->secondLabel()->frame().x, label->firstLabel()->frame().width + 100);
    EXPECT_FALSE(label->isAnimating());
    watch(*label);
    driver->advance(60);
    EXPECT_TRUE(offsets.empty());
    EXPECT_EQ(label->scrollView()->contentOffset().x, 0);
}

TEST_F(UNScrollLabelTest, ANewTextWhileRunningStartsOverAndTheOldRunsEndIsIgnored) {
    auto label = makeLabel();
    label->setTitle(cjk(15), true);
    driver->advance(5);
    // Held here so that the replaced scroll view can still be examined after the label has let go
    // of it.
    auto oldScroll = label->scrollView();

    label->setTitle(cjk(12), true);  // 240 points: runs 340 in 580 / 60 s
    EXPECT_NE(label->scrollView(), oldScroll);
    EXPECT_EQ(oldScroll->superview(), nullptr);
    EXPECT_TRUE(oldScroll->layer().animationKeys().empty());
    EXPECT_TRUE(label->isAnimating());
    EXPECT_EQ(label->scrollView()->contentOffset().x, 340);
    EXPECT_EQ(label->subviews().size(), 1u);

    // When the first text's run would have ended nothing happens.
    watch(*label);
    // The first run was 5 s old when it was replaced, so 11.67 - 5 = 6.67 s more brings the clock
    // to its planned end.
    driver->advance(700.0 / 60 - 5);
    EXPECT_TRUE(offsets.empty());
    // The new run lasts 9.67 s and has had 6.67 s of it, so 3 s and a microsecond complete it.
    driver->advance(5 + 580.0 / 60 - 700.0 / 60 + 1e-6);
    EXPECT_EQ(offsets, (std::vector<double>{0, 340}));

    // A text that fits stops it for good.
    label->setTitle("短", true);
    EXPECT_FALSE(label->isAnimating());
    EXPECT_EQ(label->scrollView()->contentOffset().x, 0);
}

TEST_F(UNScrollLabelTest, TheRunStopsWhenTheLabelLeavesTheScreenAndResumesWhenItReturns) {
    auto label = makeLabel();
    label->setTitle(cjk(15), true);
    // Takes the animation away and puts the offset back to 0, but the text and the wish to scroll
    // stay with the label.
    label->removeFromSuperview();
    EXPECT_FALSE(label->isAnimating());
    EXPECT_TRUE(label->scrollView()->layer().animationKeys().empty());
    EXPECT_EQ(label->scrollView()->contentOffset().x, 0);
    watch(*label);
    driver->advance(60);
    EXPECT_TRUE(offsets.empty());

    screen()->addSubview(label);
    EXPECT_TRUE(label->isAnimating());
    EXPECT_EQ(label->scrollView()->contentOffset().x, 400);

    // The return has already set the offset to 400, so the list is emptied to hold only what the
    // run's end brings. The run starts from the beginning and needs its full 11.67 s.
    watch(*label);
    driver->advance(700.0 / 60 + 1e-6);
    EXPECT_EQ(offsets, (std::vector<double>{0, 400}));
}

TEST_F(UNScrollLabelTest, TheRunStopsWithTheScreenItIsOn) {
    auto page = std::make_shared<kit::View>(kit::Rect{0, 0, 375, 667});
    screen()->addSubview(page);
    auto label = makeLabel(false);
    page->addSubview(label);
    label->setTitle(cjk(15), true);
    ASSERT_TRUE(label->isAnimating());
    // The label is still a subview of page; only page loses its superview. The label has to notice
    // a change further up, not just its own removal.
    page->removeFromSuperview();
    EXPECT_FALSE(label->isAnimating());
    EXPECT_TRUE(label->scrollView()->layer().animationKeys().empty());
}

TEST_F(UNScrollLabelTest, ALabelSetUpBeforeItIsShownRunsOnceItIsOnScreen) {
    auto label = makeLabel(false);
    label->setTitle(cjk(15), true);
    // Off the screen the request is only kept: the offset is 0, not the 400 that a started run
    // sets.
    EXPECT_FALSE(label->isAnimating());
    EXPECT_EQ(label->scrollView()->contentOffset().x, 0);
    screen()->addSubview(label);
    EXPECT_TRUE(label->isAnimating());
    EXPECT_EQ(label->scrollView()->contentOffset().x, 400);
}

TEST_F(UNScrollLabelTest, FontWaitsForTheNextTextAndColourIsAppliedAtOnce) {
    auto label = makeLabel();
    label->setTitle(cjk(8), true);
    label->setFont(kit::Font::system(30));
    EXPECT_EQ(label->firstLabel()->font.size, 20);
    // 8 x 20 = 160 points fit, so the label has the box's width. At 30 points the text would need
    // 240, so setFont alone neither measures nor lays out again.
    EXPECT_EQ(label->firstLabel()->frame().width, 200);
    EXPECT_FALSE(label->isAnimating());

    label->setTextColor(kit::Color::rgb(51, 51, 51));
    EXPECT_EQ(label->firstLabel()->textColor, kit::Color::rgb(51, 51, 51));
    EXPECT_EQ(label->secondLabel()->textColor, kit::Color::rgb(51, 51, 51));

    // 8 characters at 30 points: 240 wide, so now it runs.
    label->setTitle(cjk(8), true);
    EXPECT_EQ(label->firstLabel()->font.size, 30);
    EXPECT_EQ(label->firstLabel()->textColor, kit::Color::rgb(51, 51, 51));
    EXPECT_EQ(label->secondLabel()->frame().x, 340);
    EXPECT_TRUE(label->isAnimating());

    // Storing a text shows nothing.
    label->setText("别的");
    // text() gives the stored text while the first label goes on showing the last title, so the
    // two can differ.
    EXPECT_EQ(label->text(), "别的");
    EXPECT_EQ(label->firstLabel()->text(), cjk(8));
    EXPECT_FALSE(driver->sees("别的"));
}

TEST_F(UNScrollLabelTest, ANewLabelIsAnOrangeClippingBoxWithAClearScrollView) {
    auto label = makeLabel();
    EXPECT_TRUE(label->clipsToBounds());
    EXPECT_EQ(label->backgroundColor, (kit::Color{1, 0.5, 0, 1}));
    EXPECT_EQ(label->scrollView()->frame(), kit::Rect(0, 0, 200, 30));
    EXPECT_FALSE(label->scrollView()->scrollEnabled);
    EXPECT_TRUE(label->scrollView()->backgroundColor.isClear());
    EXPECT_EQ(label->firstLabel()->textAlignment, kit::TextAlignment::Center);
    EXPECT_EQ(label->firstLabel()->lineBreakMode, kit::LineBreakMode::ByTruncatingTail);
    // The request to scroll is on from the start, but isAnimating needs an actual run, and a label
    // without a text has none.
    EXPECT_TRUE(label->animate());
    EXPECT_FALSE(label->isAnimating());
}

}  // namespace
}  // namespace client
