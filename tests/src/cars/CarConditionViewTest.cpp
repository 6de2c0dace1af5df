#include "src/cars/CarConditionsController.h"

#include <gtest/gtest.h>

#include "kit/testing/Driver.h"
#include "kit/ui/NavigationController.h"
#include "src/cars/CarScreens.h"
#include "src/cars/FilterViewController.h"
#include "tests/src/support/ClientTest.h"

namespace client {
namespace conditionview {

using kit::Value;

class CarConditionViewTest : public testsupport::ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        registerCarScreens();
        screen = std::make_shared<CarConditionsController>();
        nav = std::make_shared<kit::NavigationController>(screen);
        driver = std::make_unique<kit::testing::Driver>(nav);
        driver->settle();
    }
    void TearDown() override {
        driver.reset();
        ClientTest::TearDown();
    }
    std::vector<backend::ReceivedRequest> counts() const {
        std::vector<backend::ReceivedRequest> out;
        for (auto& r : const_cast<CarConditionViewTest*>(this)->backend().requests()) {
            if (r.funid == 2 && r.opType() == 2) out.push_back(r);
        }
        return out;
    }
    bool countsReach(std::size_t n) {
        return driver->waitUntil([&] { return counts().size() >= n && !view()->indicator->isAnimating(); });
    }
    // Whether a count went out with these ids in the group at `position`.
    bool sentGroup(std::size_t position, const Value& ids) {
        return driver->waitUntil([&] {
            for (auto& r : counts()) {
                if (r.data["conds"]["conds"].at(position)["ids"] == ids) return !view()->indicator->isAnimating();
            }
            return false;
        });
    }
    std::shared_ptr<CarConditionView> view() const { return screen->conditionView; }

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
    const std::string wide = view()->filterLab->text();
    EXPECT_NE(wide.find("个车系"), std::string::npos) << wide;
    EXPECT_TRUE(view()->filterBtn->isEnabled());
    EXPECT_TRUE(view()->resettingBtn->hidden);

    // Countries in display order, whatever the order of the taps.
    ASSERT_TRUE(driver->tap("美国"));
    ASSERT_TRUE(driver->tap("中国"));
    EXPECT_TRUE(sentGroup(1, Value::array({"1", "4"})));
    EXPECT_FALSE(view()->resettingBtn->hidden);

    // Origin is a single choice.
    ASSERT_TRUE(driver->tap("国产"));
    ASSERT_TRUE(driver->tap("进口"));
    EXPECT_TRUE(sentGroup(2, Value::array({"2"})));
    EXPECT_FALSE(view()->madeBtns[0]->isSelected());
    ASSERT_TRUE(driver->tap("进口"));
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
    backend().injectFault({"vantrel_cardata", 2, 2}, backend::Fault::hold(), backend::Times::Once);
    ASSERT_TRUE(driver->tap("日本"));
    ASSERT_TRUE(driver->waitUntil([&] { return counts().size() == 2; }));
    ASSERT_TRUE(driver->tap("德国"));
    ASSERT_TRUE(driver->waitUntil([&] { return counts().size() == 3 && !view()->indicator->isAnimating(); }));
    const std::string newest = view()->filterLab->text();
    backend().releaseHeld();
    driver->waitUntil([] { return false; }, 0.5);
    EXPECT_EQ(view()->filterLab->text(), newest);
}

TEST_F(CarConditionViewTest, TheTopEndMeansNoUpperBoundAndResultsOpen) {
    ASSERT_TRUE(countsReach(1));
    auto s = view()->slider;
    s->panMaxSliderButton(JLDoubleSlider::State::Began, 0);
    s->panMaxSliderButton(JLDoubleSlider::State::Ended, 1000);
    EXPECT_EQ(view()->priceNumLab->text(), "10万以上");
    ASSERT_TRUE(countsReach(2));
    EXPECT_EQ(counts().back().data["conds"]["maxPrice"].doubleValue(), 160);
    s->panMinSliderButton(JLDoubleSlider::State::Began, 0);
    s->panMinSliderButton(JLDoubleSlider::State::Ended, -1000);
    EXPECT_EQ(view()->priceNumLab->text(), "全部");
    ASSERT_TRUE(countsReach(3));
    EXPECT_EQ(counts().back().data["conds"]["minPrice"].doubleValue(), 0);
    ASSERT_TRUE(view()->filterBtn->isEnabled());
    ASSERT_TRUE(driver->tap(std::static_pointer_cast<kit::View>(view()->filterBtn))) << driver->lastError();
    driver->advance(1);
    auto results = driver->visibleController<FilterViewController>();
    ASSERT_TRUE(results);
    EXPECT_EQ(results->maxPrice, "160");
    EXPECT_EQ(results->minPrice, "0");
}

TEST_F(CarConditionViewTest, ResetClearsTheChoicesAndCountsTheDefaultRange) {
    ASSERT_TRUE(countsReach(1));
    ASSERT_TRUE(driver->tap("韩国"));
    ASSERT_TRUE(countsReach(2));
    ASSERT_TRUE(driver->tap("重置"));
    ASSERT_TRUE(countsReach(3));
    EXPECT_FALSE(view()->countryAllBtnArr[4]->isSelected());
    auto sent = counts().back().data["conds"];
    EXPECT_TRUE(sent["conds"].at(1)["ids"].empty());
    EXPECT_EQ(sent["minPrice"].doubleValue(), 10);
    EXPECT_EQ(sent["maxPrice"].doubleValue(), 15);
    driver->advance(1.5);
    EXPECT_TRUE(view()->resettingBtn->hidden);
}

}  // namespace conditionview
}  // namespace client
