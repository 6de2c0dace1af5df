/*
 * Checks the button controls for choosing car conditions on a bare host screen, without the page
 * they belong to. A test puts a control into the host's view, taps it through the driver and then
 * compares two things: the selection the control reported to its delegate and the state of its
 * buttons. The buttons are told apart by tags, which count up from 100 in the order of the
 * options. The last test is only about look and layout.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kit/testing/Driver.h"
#include "kit/ui/ViewController.h"
#include "src/cars/CountryButton.h"
#include "src/cars/FilterButton.h"
#include "src/cars/RankScrollView.h"
#include "src/cars/SelectRankView.h"
#include "src/cars/TagBtn.h"
#include "tests/support/FoundationFixture.h"

namespace client {
namespace conditionbuttons {

// What the controls report, as tags.
struct Reports : SelectRankDelegate, SelectSuvRankDelegate {
    // tapped is -1 when no button was handed over; index stays -1 for reports through
    // selectRankWithArr, which has no index.
    struct Report {
        std::vector<int> tags;
        int tapped;
        int index = -1;
    };
    std::vector<Report> got;
    void selectRankWithArr(const std::vector<kit::ButtonPtr>& arr, const kit::ButtonPtr& nowBtn) override {
        // Only tags are kept, taken at the time of the call, so a later change in the selection
        // doesn't alter an earlier report.
        got.push_back({tagsOf(arr), nowBtn ? nowBtn->tag : -1});
    }
    void selectIndex(int index, std::vector<kit::ButtonPtr>& arr, const kit::ButtonPtr& btn) override {
        got.push_back({tagsOf(arr), btn ? btn->tag : -1, index});
    }
    static std::vector<int> tagsOf(const std::vector<kit::ButtonPtr>& arr) {
        std::vector<int> out;
        for (auto& b : arr) out.push_back(b->tag);
        return out;
    }
};

class ConditionButtonsTest : public kit::testsupport::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        host = std::make_shared<kit::ViewController>();
        driver = std::make_unique<kit::testing::Driver>(host);
        driver->settle();
    }
    void TearDown() override {
        driver.reset();
        FoundationTest::TearDown();
    }
    template <class V>
    std::shared_ptr<V> show(std::shared_ptr<V> v) {
        // Settling lays the control out, so its frames can be read and its titles tapped right
        // after.
        host->view()->addSubview(v);
        driver->settle();
        return v;
    }
    std::vector<int> selectedTags(const std::vector<kit::ButtonPtr>& buttons) const {
        std::vector<int> out;
        for (auto& b : buttons) {
            if (b->isSelected()) out.push_back(b->tag);
        }
        return out;
    }

    std::shared_ptr<kit::ViewController> host;
    std::unique_ptr<kit::testing::Driver> driver;
    std::shared_ptr<Reports> reports = std::make_shared<Reports>();
};

TEST_F(ConditionButtonsTest, FiveSizesOneByOneTurnAllIntoClearAndBack) {
    auto v = show(SelectRankView::initWithFrame({0, 100, 375, 50}));
    v->delegate = reports;
    // Four of five leave the all button reading 全部; the fifth turns it to 清空 without its being
    // tapped. Each tap gives one report, so got[4] belongs to the fifth.
    for (const char* size : {"小型", "紧凑型", "中型", "中大型"}) ASSERT_TRUE(driver->tap(size)) << size;
    EXPECT_TRUE(driver->sees("全部"));
    EXPECT_FALSE(v->allBtn->isSelected());
    ASSERT_TRUE(driver->tap("大型"));
    EXPECT_TRUE(driver->sees("清空"));
    ASSERT_EQ(reports->got.size(), 5u);
    EXPECT_EQ(reports->got[0].tags, (std::vector<int>{100}));
    EXPECT_EQ(reports->got[4].tags, (std::vector<int>{100, 101, 102, 103, 104}));
    EXPECT_EQ(reports->got[4].tapped, 104);

    // One size off again: four reported, and the button reads "全部".
    ASSERT_TRUE(driver->tap("中型"));
    EXPECT_EQ(reports->got.back().tags, (std::vector<int>{100, 101, 103, 104}));
    EXPECT_EQ(reports->got.back().tapped, 102);
    EXPECT_TRUE(driver->sees("全部"));
    EXPECT_EQ(v->rankBtnArr.size(), 4u);
}

TEST_F(ConditionButtonsTest, AllSelectsTheRestAndClearEmptiesEverything) {
    auto v = show(SelectRankView::initWithFrame({0, 100, 375, 50}));
    v->delegate = reports;
    ASSERT_TRUE(driver->tap("紧凑型"));
    ASSERT_TRUE(driver->tap("全部"));
    // 紧凑型 (101) was already selected, yet it is in the report once: selecting the rest doesn't add
    // it again.
    EXPECT_EQ(reports->got.back().tags, (std::vector<int>{100, 101, 102, 103, 104}));
    EXPECT_EQ(reports->got.back().tapped, v->allBtn->tag);
    EXPECT_EQ(selectedTags(v->allBtnArr).size(), 5u);
    ASSERT_TRUE(driver->tap("清空"));
    EXPECT_TRUE(reports->got.back().tags.empty());
    EXPECT_TRUE(selectedTags(v->allBtnArr).empty());
    EXPECT_TRUE(driver->sees("全部"));
    // The next option tap counts from the buttons again, not from before "全部".
    ASSERT_TRUE(driver->tap("大型"));
    EXPECT_EQ(reports->got.back().tags, (std::vector<int>{104}));
}

TEST_F(ConditionButtonsTest, TheTitlesVariantStandsFromTheRightWithoutAnAllButton) {
    auto v = show(SelectRankView::initWithFrame({0, 100, 375, 50}, {"皮卡", "微面", "轻客", "房车", "货车"}));
    v->delegate = reports;
    EXPECT_FALSE(v->allBtn);
    EXPECT_FALSE(driver->sees("全部"));
    // Placed from the right edge: 375 - 60 = 315 for the first title and 375 - 3 × 60 = 195 for
    // the third.
    EXPECT_EQ(v->allBtnArr[0]->frame(), kit::Rect(315, 0, 60, 50));
    EXPECT_EQ(v->allBtnArr[2]->frame(), kit::Rect(195, 0, 60, 50));
    // Tapped out of order, yet reported as 100 to 104: the report follows the order of the
    // buttons, not of the taps.
    for (const char* t : {"轻客", "皮卡", "货车", "微面", "房车"}) ASSERT_TRUE(driver->tap(t)) << t;
    EXPECT_EQ(reports->got.back().tags, (std::vector<int>{100, 101, 102, 103, 104}));
    EXPECT_FALSE(driver->sees("清空"));
    ASSERT_TRUE(driver->tap("皮卡"));
    EXPECT_EQ(reports->got.back().tags, (std::vector<int>{101, 102, 103, 104}));

    // An empty title list gives no buttons and no other subviews, rather than the default sizes.
    auto empty = SelectRankView::initWithFrame({0, 0, 375, 50}, {});
    EXPECT_TRUE(empty->allBtnArr.empty());
    EXPECT_TRUE(empty->subviews().empty());
}

TEST_F(ConditionButtonsTest, RestoringMatchesByTagWithoutAReport) {
    auto first = show(SelectRankView::initWithFrame({0, 100, 375, 50}));
    first->delegate = reports;
    ASSERT_TRUE(driver->tap("小型"));
    ASSERT_TRUE(driver->tap("中型"));
    // The list is copied, so it can be used after the first view has left the window. Its buttons
    // belong to that view and aren't the ones in the new one, which is why restoring has to go by
    // tag: 100 and 102 here.
    const auto kept = first->rankBtnArr;
    first->removeFromSuperview();

    auto again = show(SelectRankView::initWithFrame({0, 100, 375, 50}));
    again->delegate = reports;
    const auto before = reports->got.size();
    again->SetUserSelectRankWithBtnArr(kept);
    EXPECT_EQ(reports->got.size(), before);
    EXPECT_EQ(selectedTags(again->allBtnArr), (std::vector<int>{100, 102}));
    EXPECT_EQ(again->rankBtnArr.size(), 2u);
    EXPECT_FALSE(again->allBtn->isSelected());

    // This control and the next are not put on the host: restoring works on the buttons without a
    // window. All five restored mean the all button is selected too; an empty list leaves it and
    // the options unselected.
    auto all = SelectRankView::initWithFrame({0, 0, 375, 50});
    all->SetUserSelectRankWithBtnArr(again->allBtnArr);
    EXPECT_TRUE(all->allBtn->isSelected());

    auto none = SelectRankView::initWithFrame({0, 0, 375, 50});
    none->SetUserSelectRankWithBtnArr({});
    EXPECT_TRUE(selectedTags(none->allBtnArr).empty());
    EXPECT_FALSE(none->allBtn->isSelected());
}

TEST_F(ConditionButtonsTest, TheSizeRowIsLaidOutBehindTheAllButton) {
    auto v = show(SelectRankView::initWithFrame({0, 100, 375, 50}));
    // The all button takes 70 points and the five sizes share the rest: (375 - 70) / 5 = 61, so
    // the second starts at 70 + 61 = 131.
    EXPECT_EQ(v->allBtn->frame(), kit::Rect(0, 0, 70, 50));
    EXPECT_EQ(v->allBtnArr[1]->frame(), kit::Rect(131, 0, 61, 50));
    EXPECT_EQ(v->allBtnArr[1]->currentTitleColor(), kit::Color::rgb(153, 153, 153));
    ASSERT_TRUE(driver->tap("紧凑型"));
    EXPECT_EQ(v->allBtnArr[1]->currentTitleColor(), kit::Color::rgb(255, 132, 0));
    // The all button lies over the separator's left part.
    EXPECT_EQ(v->subviews().back(), v->allBtn);
    EXPECT_DOUBLE_EQ(v->layer().shadowOpacity, 0.5);
}

TEST_F(ConditionButtonsTest, ThePictureStripReportsAllWhileOnlyTheFirstShowsSelected) {
    auto strip = show(RankScrollView::initWithFrame({12, 100, 347, 70}, {"a_normal", "b_normal", "c_normal"},
                                                    {"a_highlight", "b_highlight", "c_highlight"},
                                                    {"全部", "甲", "乙"}));
    strip->rankDelegate = reports;
    // Three buttons of 77 make 231, and the third starts at 2 × 77 = 154.
    EXPECT_EQ(strip->contentSize().width, 231);
    EXPECT_EQ(strip->btnArr[2]->frame(), kit::Rect(154, 0, 77, 70));
    EXPECT_EQ(strip->btnArr[1]->image(kit::ControlState::Selected)->name(), "b_highlight");

    ASSERT_TRUE(driver->tap("全部"));
    // What is reported and what is shown differ here: the report lists all three tags, while only
    // button 100 is drawn selected. Tapping 乙 then reports just the selected buttons, 100 and 102.
    // Tapping the first again clears it alone, which leaves 102.
    EXPECT_EQ(reports->got.back().tags, (std::vector<int>{100, 101, 102}));
    EXPECT_EQ(reports->got.back().index, 0);
    EXPECT_EQ(selectedTags(strip->btnArr), (std::vector<int>{100}));

    // While the first stays selected, another tap reports it with the selected others.
    ASSERT_TRUE(driver->tap("乙"));
    EXPECT_EQ(reports->got.back().tags, (std::vector<int>{100, 102}));
    EXPECT_EQ(reports->got.back().index, 2);

    ASSERT_TRUE(driver->tap("全部"));
    EXPECT_EQ(reports->got.back().tags, (std::vector<int>{102}));
    EXPECT_EQ(reports->got.back().tapped, 100);
}

TEST_F(ConditionButtonsTest, ButtonClassesFixTheirLookOnLayout) {
    auto tag = show(std::make_shared<TagBtn>(kit::Rect(12, 100, 55, 25)));
    tag->setTitle("国产");
    auto country = show(std::make_shared<CountryButton>(kit::Rect(12, 200, 54, 68)));
    country->setTitle("日本");
    country->setImage(kit::Image::named("car_japan_default", {54, 36}));
    auto filter = show(std::make_shared<FilterButton>(kit::Rect(12, 300, 351, 40)));
    filter->setTitle("共3个车系7个车型");
    // The classes set their look during layout, so nothing may be read before this.
    driver->settle();

    EXPECT_EQ(tag->currentTitleColor(), kit::Color::rgb(102, 102, 102));
    // The new colour is read without another settle, so selecting has to take effect at once.
    tag->setSelected(true);
    EXPECT_EQ(tag->currentTitleColor(), kit::Color::white());
    EXPECT_DOUBLE_EQ(tag->layer().cornerRadius, 3);
    EXPECT_DOUBLE_EQ(tag->layer().borderWidth, 0.5);
    EXPECT_EQ(tag->layer().borderColor, kit::Color::rgb(194, 196, 201));
    EXPECT_TRUE(tag->clipsToBounds());

    // The picture takes the top 36 points at full width; the title begins at 44, 8 below it, and
    // ends at 60 of 68.
    EXPECT_EQ(country->imageView()->frame(), kit::Rect(0, 0, 54, 36));
    EXPECT_EQ(country->titleLabel()->frame(), kit::Rect(0, 44, 54, 16));
    country->setSelected(true);
    EXPECT_EQ(country->currentTitleColor(), kit::Color::rgb(255, 132, 0));

    EXPECT_EQ(filter->titleLabel()->frame(), kit::Rect(0, 0, 351, 40));
    EXPECT_EQ(filter->titleLabel()->textAlignment, kit::TextAlignment::Center);
}

}  // namespace conditionbuttons
}  // namespace client
