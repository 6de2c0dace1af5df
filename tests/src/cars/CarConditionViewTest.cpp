/*
 * Uses the condition page as a person would, against the test backend, and compares what the page
 * shows, what its state holds and what its requests carried. SetUp() opens the page under a
 * Driver, and the page sends a first count by itself before any tap. Tests then tap, wait with
 * countsReach() or sentGroup() until the count is out and the indicator has stopped, and check the
 * bar, the buttons and the ids sent. Expected numbers of counts therefore include that first one.
 */
#include "src/cars/CarConditionsController.h"

#include <gtest/gtest.h>

#include "kit/testing/Driver.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"
#include "src/cars/CarScreens.h"
#include "src/cars/FilterViewController.h"
#include "tests/src/support/ClientTest.h"
#include "tests/src/support/RepliesHandled.h"

namespace client {
namespace conditionview {

using kit::Value;

class CarConditionViewTest : public testsupport::ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        registerCarScreens();
        screen = std::make_shared<CarConditionsController>();
        // The page sits in a navigation controller because two of the tests open the results
        // screen from it.
        nav = std::make_shared<kit::NavigationController>(screen);
        driver = std::make_unique<kit::testing::Driver>(nav);
        driver->settle();
    }
    void TearDown() override {
        // The driver goes before the base class tears down, the reverse of the order in SetUp().
        driver.reset();
        ClientTest::TearDown();
    }
    // The count requests received so far; the tests read front() as the first and back() as the
    // latest. Op 2 is the count, while op 3, used in the last test, fetches the results.
    std::vector<backend::ReceivedRequest> counts() const {
        std::vector<backend::ReceivedRequest> out;
        for (auto& r : const_cast<CarConditionViewTest*>(this)->backend().requests()) {
            if (r.funid == 2 && r.opType() == 2) out.push_back(r);
        }
        return out;
    }
    // n is the total since the page opened, not the number of new counts. The indicator must have
    // stopped as well, so that the bar already shows the answer when the test reads it.
    bool countsReach(std::size_t n) {
        return read(driver->waitUntil([&] { return counts().size() >= n && !view()->indicator->isAnimating(); }));
    }
    // A person reads the count the bar shows before the next tap: the bar's
    // spring and the pictures' bounce have ended by then.
    bool read(bool counted) {
        driver->advance(1);
        return counted;
    }
    // The pop-over grows out of its beak before a finger takes a size.
    bool popoverShows(const std::string& text) {
        const bool shown = driver->waitForText(text);
        driver->advance(0.5);
        return shown;
    }
    // Whether a count went out with these ids in the group at `position`.
    bool sentGroup(std::size_t position, const Value& ids) {
        // A match in any count so far is enough, even an old one, so tests that care about the
        // latest use lastRankSent(). The ids are compared in order: {"4", "1"} would not match
        // {"1", "4"}.
        return read(driver->waitUntil([&] {
            for (auto& r : counts()) {
                if (r.data["conds"]["conds"].at(position)["ids"] == ids) return !view()->indicator->isAnimating();
            }
            return false;
        }));
    }
    std::shared_ptr<CarConditionView> view() const { return screen->conditionView; }
    // The class block sits low on the page: scroll it into reach first.
    void showClassRow() {
        // The opening count is waited for here, so tests that start with this helper already have
        // one count on record.
        ASSERT_TRUE(countsReach(1));
        ASSERT_TRUE(driver->scrollToBottom(view()->carConditionScroll)) << driver->lastError();
    }
    // The class group of the latest count, once no count is under way. At least one count must be
    // on record, which showClassRow() sees to.
    Value lastRankSent() {
        EXPECT_TRUE(driver->waitUntil([&] { return !view()->indicator->isAnimating(); }));
        return counts().back().data["conds"]["conds"].at(0)["ids"];
    }
    // The strip is narrower than its six pictures: the last ones need a swipe.
    void swipeSuvStrip() { ASSERT_TRUE(driver->drag(view()->suvRankView, {-200, 0})) << driver->lastError(); }
    // Index 0 is all SUVs; 1 to 5 are the sizes from small to large.
    kit::ButtonPtr suv(std::size_t i) const { return view()->suvRankView->btnArr.at(i); }
    // Index 0 is the car type, 1 MPV, 2 the sports car and 3 the other types.
    kit::ButtonPtr type(std::size_t i) const { return view()->typeBtnArr.at(i); }
    std::string badgeOf(std::size_t i) const {
        // Badges are found by tag, 400 plus the index of the type button. A missing badge and one
        // without a picture both give an empty string.
        auto badge = std::dynamic_pointer_cast<kit::ImageView>(view()->rankView->viewWithTag(400 + int(i)));
        return badge && badge->image ? badge->image->name() : "";
    }

    std::shared_ptr<CarConditionsController> screen;
    std::shared_ptr<kit::NavigationController> nav;
    std::unique_ptr<kit::testing::Driver> driver;
};

TEST_F(CarConditionViewTest, TheFirstCountIsTheDefaultRangeAndTapsNarrowIt) {
    ASSERT_TRUE(countsReach(1));
    auto first = counts().front().data["conds"];
    EXPECT_EQ(first["minPrice"].doubleValue(), 10);
    EXPECT_EQ(first["maxPrice"].doubleValue(), 15);
    EXPECT_EQ(view()->priceNumLab->text(), "10万-15万");
    // Kept for the end of the test, where undoing all the taps must bring back the same text.
    const std::string wide = view()->filterLab->text();
    EXPECT_NE(wide.find("个车系"), std::string::npos) << wide;
    EXPECT_TRUE(view()->filterBtn->isEnabled());
    EXPECT_TRUE(view()->resettingBtn->hidden);

    // Countries in display order, whatever the order of the taps.
    ASSERT_TRUE(driver->tap("美国"));
    ASSERT_TRUE(driver->tap("中国"));
    EXPECT_TRUE(sentGroup(1, Value::array({"1", "4"})));
    EXPECT_FALSE(view()->resettingBtn->hidden);

    // Origin is a single choice, at the foot of the page.
    ASSERT_TRUE(driver->scrollToBottom(view()->carConditionScroll)) << driver->lastError();
    ASSERT_TRUE(driver->tap("国产"));
    ASSERT_TRUE(driver->tap("进口"));
    // Group 2 is the origin. The second tap replaced 国产, so it holds "2" alone and not both codes.
    EXPECT_TRUE(sentGroup(2, Value::array({"2"})));
    EXPECT_FALSE(view()->madeBtns[0]->isSelected());
    ASSERT_TRUE(driver->tap("进口"));
    // Switching a choice off sends a count too. Six so far: the opening one, two countries, 国产,
    // 进口, and 进口 switched off.
    ASSERT_TRUE(countsReach(6));

    // Back to untouched: the long bar again, without the reset button.
    ASSERT_TRUE(driver->tap("美国"));
    ASSERT_TRUE(driver->tap("中国"));
    ASSERT_TRUE(countsReach(8));
    EXPECT_TRUE(view()->resettingBtn->hidden);
    EXPECT_EQ(view()->filterLab->text(), wide);
}

TEST_F(CarConditionViewTest, AStaleCountNeverShowsForConditionsNoLongerChosen) {
    ASSERT_TRUE(countsReach(1));
    // Holds back the reply to the next count only. The opening count has to be over by now, or the
    // fault could catch that one instead of the count for 日本.
    backend().injectFault({"vantrel_cardata", 2, 2}, backend::Fault::hold(), backend::Times::Once);
    ASSERT_TRUE(driver->tap("日本"));
    // countsReach() would not do here: it also waits for the indicator, which keeps turning while
    // the reply is held.
    ASSERT_TRUE(driver->waitUntil([&] { return counts().size() == 2; }));
    ASSERT_TRUE(driver->tap("德国"));
    ASSERT_TRUE(driver->waitUntil([&] { return counts().size() == 3 && !view()->indicator->isAnimating(); }));
    const std::string newest = view()->filterLab->text();
    backend().releaseHeld();
    // The held reply comes in after the newer one. Waiting until it has been handled makes the
    // check below mean that it was ignored, not that it had yet to arrive.
    ASSERT_TRUE(testsupport::repliesHandled());
    EXPECT_EQ(view()->filterLab->text(), newest);
}

TEST_F(CarConditionViewTest, TheTopEndMeansNoUpperBoundAndResultsOpen) {
    ASSERT_TRUE(countsReach(1));
    auto s = view()->slider;
    s->panMaxSliderButton(JLDoubleSlider::State::Began, 0);
    // The thumb is moved through the slider's own handler, by far more than the track is long, so
    // it ends at the top. The minimum stays at 10万.
    s->panMaxSliderButton(JLDoubleSlider::State::Ended, 1000);
    EXPECT_EQ(view()->priceNumLab->text(), "10万以上");
    ASSERT_TRUE(countsReach(2));
    // 160 is the value sent for an open upper end, although the label shows no number for it.
    EXPECT_EQ(counts().back().data["conds"]["maxPrice"].doubleValue(), 160);
    s->panMinSliderButton(JLDoubleSlider::State::Began, 0);
    s->panMinSliderButton(JLDoubleSlider::State::Ended, -1000);
    EXPECT_EQ(view()->priceNumLab->text(), "全部");
    ASSERT_TRUE(countsReach(3));
    EXPECT_EQ(counts().back().data["conds"]["minPrice"].doubleValue(), 0);
    ASSERT_TRUE(view()->filterBtn->isEnabled());
    // The button is tapped as a view, because its text changes with each count. The cast picks
    // that form of tap().
    ASSERT_TRUE(driver->tap(std::static_pointer_cast<kit::View>(view()->filterBtn))) << driver->lastError();
    driver->advance(1);
    auto results = driver->visibleController<FilterViewController>();
    ASSERT_TRUE(results);
    // The results screen gets the prices as the strings the state holds.
    EXPECT_EQ(results->maxPrice, "160");
    EXPECT_EQ(results->minPrice, "0");
}

TEST_F(CarConditionViewTest, ResetClearsTheChoicesAndCountsTheDefaultRange) {
    ASSERT_TRUE(countsReach(1));
    ASSERT_TRUE(driver->tap("韩国"));
    ASSERT_TRUE(countsReach(2));
    ASSERT_TRUE(driver->tap("重置"));
    // Reset sends a count by itself: the opening one, 韩国 and the reset make three.
    ASSERT_TRUE(countsReach(3));
    EXPECT_FALSE(view()->countryAllBtnArr[4]->isSelected());
    auto sent = counts().back().data["conds"];
    EXPECT_TRUE(sent["conds"].at(1)["ids"].empty());
    EXPECT_EQ(sent["minPrice"].doubleValue(), 10);
    EXPECT_EQ(sent["maxPrice"].doubleValue(), 15);
    // Gives the bar time to finish its change before the reset button is checked.
    driver->advance(1.5);
    EXPECT_TRUE(view()->resettingBtn->hidden);
}

TEST_F(CarConditionViewTest, SuvSizesOneByOneSelectAllSuvsAndDroppingOneDropsIt) {
    showClassRow();
    for (const char* size : {"小型SUV", "紧凑型SUV", "中型SUV", "中大型SUV"}) ASSERT_TRUE(driver->tap(size)) << size;
    // Four of the five sizes are not enough to light all SUVs.
    EXPECT_FALSE(suv(0)->isSelected());
    EXPECT_FALSE(driver->tap("大型SUV"));  // still beyond the strip's right edge
    swipeSuvStrip();
    ASSERT_TRUE(driver->tap("大型SUV"));
    // The fifth size adds "17" by itself. It comes last because position 0 is appended to the
    // sizes already chosen.
    EXPECT_TRUE(sentGroup(0, Value::array({"12", "13", "14", "15", "16", "17"})));
    EXPECT_TRUE(suv(0)->isSelected());
    ASSERT_TRUE(driver->tap("中型SUV"));
    // Dropping 中型SUV takes out both its own "14" and the "17", as not all sizes are chosen any
    // more.
    EXPECT_TRUE(sentGroup(0, Value::array({"12", "13", "15", "16"})));
    EXPECT_FALSE(suv(0)->isSelected());
    EXPECT_FALSE(suv(3)->isSelected());
    EXPECT_EQ(lastRankSent(), Value::array({"12", "13", "15", "16"}));
}

TEST_F(CarConditionViewTest, AllSuvsAtOnceAndOffAgain) {
    showClassRow();
    ASSERT_TRUE(driver->tap("全部SUV"));
    // Here "17" comes first, in display order, unlike when the sizes are tapped one by one.
    EXPECT_TRUE(sentGroup(0, Value::array({"17", "12", "13", "14", "15", "16"})));
    for (std::size_t i = 0; i < 6; ++i) EXPECT_TRUE(suv(i)->isSelected()) << i;
    EXPECT_EQ(suv(2)->currentImage()->name(), "car_compactsuv_highlight");
    ASSERT_TRUE(driver->tap("全部SUV"));
    // Three counts: the opening one, all SUVs on, and all SUVs off.
    ASSERT_TRUE(countsReach(3));
    EXPECT_TRUE(lastRankSent().empty());
    for (std::size_t i = 0; i < 6; ++i) EXPECT_FALSE(suv(i)->isSelected()) << i;
    // Untouched again: the long bar without the reset button.
    EXPECT_TRUE(view()->resettingBtn->hidden);
}

TEST_F(CarConditionViewTest, TheCarPopoverChoiceStaysWhenClosedByItsButton) {
    showClassRow();
    ASSERT_TRUE(driver->tap("轿车"));
    ASSERT_TRUE(popoverShows("紧凑型"));
    EXPECT_TRUE(view()->popover->isShown());
    // The class block is 210 high while the pop-over is open and 175 when it is closed, as checked
    // further down.
    EXPECT_DOUBLE_EQ(view()->rankView->frame().height, 210);
    const auto before = counts().size();
    // Each tap's count is let in before the next tap, as a person's taps would be:
    // a count still out when the next one starts may be dropped on the way.
    ASSERT_TRUE(driver->tap("小型"));
    ASSERT_TRUE(sentGroup(0, Value::array({"2"})));
    ASSERT_TRUE(driver->tap("中型"));
    EXPECT_TRUE(sentGroup(0, Value::array({"2", "4"})));
    // One count for each size tapped, and none besides.
    EXPECT_EQ(counts().size(), before + 2);
    EXPECT_EQ(badgeOf(0), "car_amount_two");

    ASSERT_TRUE(driver->tap("轿车"));
    driver->advance(1);
    EXPECT_FALSE(view()->popover->isShown());
    EXPECT_DOUBLE_EQ(view()->rankView->frame().height, 175);
    // Closing the pop-over deselects the button, but its highlighted picture and the badge still
    // show that a choice is in force. A change to the button's selected state must leave those two
    // alone.
    EXPECT_FALSE(type(0)->isSelected());
    EXPECT_EQ(type(0)->currentImage()->name(), "car_car_highlight");
    EXPECT_EQ(badgeOf(0), "car_amount_two");
    EXPECT_EQ(view()->state.ids(CarConditionState::Rank), (std::vector<std::string>{"2", "4"}));
    EXPECT_EQ(counts().size(), before + 2);  // closing with a choice counts nothing new

    // Opened again, the pop-over shows the kept choice.
    ASSERT_TRUE(driver->tap("轿车"));
    ASSERT_TRUE(popoverShows("紧凑型"));
    // The options follow the size table: 0 is 小型, 1 紧凑型 and 2 中型.
    EXPECT_TRUE(view()->sRankView->allBtnArr[0]->isSelected());
    EXPECT_TRUE(view()->sRankView->allBtnArr[2]->isSelected());
    EXPECT_FALSE(view()->sRankView->allBtnArr[1]->isSelected());
    ASSERT_TRUE(driver->tap("全部"));
    // Cars have no single code for all sizes as SUVs do with "17", so 全部 sends the five codes one
    // by one.
    EXPECT_TRUE(sentGroup(0, Value::array({"2", "3", "4", "5", "6"})));
    EXPECT_EQ(badgeOf(0), "car_amount_all");
}

TEST_F(CarConditionViewTest, MpvAfterSuvSizesSendsOnlyMpv) {
    showClassRow();
    ASSERT_TRUE(driver->tap("小型SUV"));
    ASSERT_TRUE(driver->tap("紧凑型SUV"));
    EXPECT_TRUE(sentGroup(0, Value::array({"12", "13"})));
    ASSERT_TRUE(driver->tap("MPV"));
    // The class is a single group, so "7" replaces "12" and "13" instead of joining them, and the
    // strip goes dark to match.
    EXPECT_TRUE(sentGroup(0, Value::array({"7"})));
    EXPECT_EQ(lastRankSent(), Value::array({"7"}));
    EXPECT_FALSE(suv(1)->isSelected());
    EXPECT_FALSE(suv(2)->isSelected());
    EXPECT_TRUE(type(1)->isSelected());
    EXPECT_FALSE(view()->popover->isShown());
    // The sports car replaces MPV; tapped again it clears the class.
    ASSERT_TRUE(driver->tap("跑车"));
    EXPECT_TRUE(sentGroup(0, Value::array({"8"})));
    EXPECT_FALSE(type(1)->isSelected());
    // No sports car in the default range: no arrow, and the bar cannot open results.
    EXPECT_EQ(view()->filterLab->text(), "未找到符合条件的车系");
    EXPECT_TRUE(view()->arrowImg->hidden);
    EXPECT_FALSE(view()->filterBtn->isEnabled());
    ASSERT_TRUE(driver->tap("跑车"));
    // sentGroup() with an empty list would match the opening count at once, so the wait looks at
    // the latest count instead.
    ASSERT_TRUE(driver->waitUntil([&] { return lastRankSent().empty(); }));
}

TEST_F(CarConditionViewTest, OpeningAnotherBodyTypeDropsTheCodesNoLongerShown) {
    showClassRow();
    ASSERT_TRUE(driver->tap("中型SUV"));
    EXPECT_TRUE(sentGroup(0, Value::array({"14"})));
    const std::string narrowed = view()->filterLab->text();
    // The SUV size goes dark as the car pop-over opens: its code goes too.
    ASSERT_TRUE(driver->tap("轿车"));
    EXPECT_FALSE(suv(3)->isSelected());
    // The state is cleared by the tap itself, so it is read without waiting; the count that
    // follows is waited for next.
    EXPECT_TRUE(view()->state.ids(CarConditionState::Rank).empty());
    ASSERT_TRUE(driver->waitUntil([&] { return lastRankSent().empty(); }));
    // A changed text shows that the bar took in the wider count as well.
    EXPECT_NE(view()->filterLab->text(), narrowed);

    // A car size chosen, then the others type: the car's sizes leave with its badge.
    ASSERT_TRUE(popoverShows("紧凑型"));
    ASSERT_TRUE(driver->tap("紧凑型"));
    EXPECT_TRUE(sentGroup(0, Value::array({"3"})));
    ASSERT_TRUE(driver->tap("其他车型"));
    EXPECT_EQ(badgeOf(0), "");
    // The chosen 紧凑型 leaves the state as soon as the other type opens, before any option of that
    // type is tapped.
    EXPECT_TRUE(view()->state.ids(CarConditionState::Rank).empty());
    ASSERT_TRUE(driver->waitUntil([&] { return lastRankSent().empty(); }));
    ASSERT_TRUE(popoverShows("皮卡"));
    EXPECT_FALSE(driver->sees("紧凑型"));  // the car sizes left the pop-over
    ASSERT_TRUE(driver->tap("轻客"));
    EXPECT_TRUE(sentGroup(0, Value::array({"11"})));
    EXPECT_EQ(badgeOf(3), "car_amount_one");

    // Results opened now carry only what the row shows.
    ASSERT_TRUE(driver->tap("MPV"));
    EXPECT_EQ(badgeOf(3), "");
    // MPV replaced "11", so the latest count carries "7" alone.
    EXPECT_EQ(lastRankSent(), Value::array({"7"}));
}

TEST_F(CarConditionViewTest, ResetClearsTheClassRow) {
    showClassRow();
    swipeSuvStrip();
    // An SUV size first and then a car size, so that the reset has both halves of the class row to
    // clear.
    ASSERT_TRUE(driver->tap("大型SUV"));
    ASSERT_TRUE(driver->tap("轿车"));
    ASSERT_TRUE(popoverShows("中大型"));
    ASSERT_TRUE(driver->tap("中大型"));
    // 中大型 is the fourth car size, and the fourth code in {"2", "3", "4", "5", "6"} is "5".
    EXPECT_TRUE(sentGroup(0, Value::array({"5"})));
    ASSERT_TRUE(driver->tap("重置"));
    driver->advance(1.5);
    EXPECT_FALSE(type(0)->isSelected());
    // The picture is checked as well as the selected state, because a kept choice leaves it
    // highlighted on a button that is not selected.
    EXPECT_EQ(type(0)->currentImage()->name(), "car_car_normal");
    EXPECT_EQ(badgeOf(0), "");
    EXPECT_FALSE(view()->popover->isShown());
    EXPECT_DOUBLE_EQ(view()->rankView->frame().height, 175);
    // The view keeps its own list of chosen options besides the state, and the reset has to empty
    // both.
    EXPECT_TRUE(view()->otherRankArr.empty());
    EXPECT_FALSE(suv(5)->isSelected());
    EXPECT_TRUE(lastRankSent().empty());
    EXPECT_TRUE(view()->resettingBtn->hidden);
}

TEST_F(CarConditionViewTest, TheResultsAskForTheClassRowsCodes) {
    showClassRow();
    ASSERT_TRUE(driver->tap("其他车型"));
    ASSERT_TRUE(popoverShows("皮卡"));
    ASSERT_TRUE(driver->tap("皮卡"));
    EXPECT_TRUE(sentGroup(0, Value::array({"9"})));
    // The button opens the results only when the count found something, so the text of the bar is
    // printed if it is off.
    ASSERT_TRUE(view()->filterBtn->isEnabled()) << view()->filterLab->text();
    EXPECT_FALSE(view()->arrowImg->hidden);
    ASSERT_TRUE(driver->tap(std::static_pointer_cast<kit::View>(view()->filterBtn))) << driver->lastError();
    driver->advance(1);
    auto results = driver->visibleController<FilterViewController>();
    ASSERT_TRUE(results);
    // The codes are checked twice: here as handed to the results screen, and below as sent in its
    // own request.
    EXPECT_EQ(results->condsArr.at(0)["ids"], Value::array({"9"}));
    // The results request goes out after the screen has opened, so it has to be waited for. This
    // also ensures that the loop below has at least one request to check.
    ASSERT_TRUE(driver->waitUntil([&] {
        for (auto& r : backend().requests()) {
            if (r.funid == 2 && r.opType() == 3) return true;
        }
        return false;
    }));
    // The results screen may ask more than once, and each of its requests must carry the class
    // code.
    for (auto& r : backend().requests()) {
        if (r.funid == 2 && r.opType() == 3) {
            EXPECT_EQ(r.data["conds"]["conds"].at(0)["ids"], Value::array({"9"}));
        }
    }
}

}  // namespace conditionview
}  // namespace client
