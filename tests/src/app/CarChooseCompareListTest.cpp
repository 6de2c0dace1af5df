// The car choosing flow opened from the real compare list ("添加更多"): a
// picked model lands in the list, one already there is refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "kit/testing/Driver.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "src/cars/CarChooseCarController.h"
#include "src/cars/CarChooseController.h"
#include "src/cars/CarChooseSeriesController.h"
#include "src/cars/CarScreens.h"
#include "src/compare/CompareListController.h"
#include "src/compare/CompareScreens.h"
#include "src/session/CompareData.h"
#include "src/session/Users.h"
#include "src/ui/ScreenRouter.h"
#include "tests/src/support/ClientTest.h"

namespace client {
namespace choose_into_compare_list {

// Walks the real screens on one navigation stack: compare list, index, series, models.
// openModelsFromTheList() leaves the list and the models screen in the fixture, so a test can tap
// a model and then look at both ends of the flow.
class CarChooseCompareListTest : public testsupport::ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        Users::updateSignInRecord(kit::Value{{"user_info", {{"uid", "501"}}}});
        registerCompareScreens();
        registerCarScreens();
        // A plain controller is the root, so the stack counts two once the compare list is the top
        // screen again.
        nav = std::make_shared<kit::NavigationController>(std::make_shared<kit::ViewController>());
        driver = std::make_unique<kit::testing::Driver>(nav);
    }
    void TearDown() override {
        // The driver was built on nav and is released before it.
        driver.reset();
        list.reset();
        nav.reset();
        ClientTest::TearDown();
    }

    // The compare list, then "添加更多" down to the models of 澜岳 S5.
    void openModelsFromTheList() {
        list = std::dynamic_pointer_cast<CompareListController>(ScreenRouter::push(*nav, "compareList", "", kit::Value::dict()));
        ASSERT_TRUE(list);
        driver->advance(1);
        ASSERT_TRUE(driver->tap(" 添加更多"));
        driver->advance(1);
        auto index = driver->visibleController<CarChooseController>();
        ASSERT_TRUE(index);
        EXPECT_EQ(index->chooseStyle, 2);
        // The index fills some time after the screen opens, and until then there is no section to
        // select.
        ASSERT_TRUE(driver->waitUntil([&] { return !index->indexArr.empty(); }));
        driver->settle();
        // The position of "L" in indexArr is used as the table section, and row 0 is the first
        // entry under that letter. With indexArr {"A", "L"} it would be section 1.
        const auto letter = std::find(index->indexArr.begin(), index->indexArr.end(), "L") - index->indexArr.begin();
        ASSERT_TRUE(driver->selectRow(index->carTableView->tableView, kit::IndexPath::forRow(0, int(letter))));
        driver->advance(1);
        auto series = driver->visibleController<CarChooseSeriesController>();
        ASSERT_TRUE(series);
        ASSERT_TRUE(driver->waitUntil([&] { return !series->carInfoArr.empty(); }));
        driver->settle();
        ASSERT_TRUE(driver->tap("澜岳 S5"));
        driver->advance(1);
        models = driver->visibleController<CarChooseCarController>();
        ASSERT_TRUE(models);
        ASSERT_TRUE(driver->waitUntil([&] { return !models->yearArr.empty(); }));
        driver->settle();
    }

    std::shared_ptr<kit::NavigationController> nav;
    std::unique_ptr<kit::testing::Driver> driver;
    std::shared_ptr<CompareListController> list;
    std::shared_ptr<CarChooseCarController> models;
};

TEST_F(CarChooseCompareListTest, ANewModelJoinsTheListWhenItReappearsAndAListedOneIsRefused) {
    // 30011 is stored before the list opens, so the first model tapped below is one already
    // listed.
    CompareData::writeCompareListData(
        kit::Value::array({kit::Value{{"id", 30011}, {"name", "澜岳 S5 2026款 1.5T 手动舒适型"}, {"price", "12.98万"}}}));
    // An ASSERT inside the helper only returns from the helper; this wrapper ends the test before
    // it uses a null models.
    ASSERT_NO_FATAL_FAILURE(openModelsFromTheList());

    ASSERT_TRUE(driver->tap("2026款 1.5T 手动舒适型"));
    driver->advance(1);
    // A refused pick keeps the models screen up, so the next tap can choose another model without
    // reopening the flow.
    EXPECT_EQ(driver->visibleController(), models);
    EXPECT_EQ(kit::ProgressHUD::history().back(), "error:该车型已在对比列表中");
    EXPECT_EQ(CompareData::getCompareListData().size(), 1u);

    ASSERT_TRUE(driver->tap("2025款 2.0T 自动旗舰型"));
    driver->advance(1);
    EXPECT_EQ(driver->visibleController(), list);
    // One pick removes the index, series and models screens together, leaving the root and the
    // list.
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    const kit::Value stored = CompareData::getCompareListData();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored.at(1)["id"].intValue(), 30013);
    // The stored name is the series name, a space and the tapped row's title: "澜岳 S5" + " " +
    // "2025款 2.0T 自动旗舰型".
    EXPECT_EQ(stored.at(1)["name"], kit::Value("澜岳 S5 2025款 2.0T 自动旗舰型"));
    EXPECT_EQ(stored.at(1)["brief"], kit::Value("2.0T 8AT 5座"));
    EXPECT_FALSE(stored.at(1).has("type"));
    EXPECT_TRUE(driver->sees("澜岳 S5 2025款 2.0T 自动旗舰型"));
    // carChooseData carries the pick to the list. It has to be null again after use, or the same
    // pick would still be waiting when the list next appears.
    EXPECT_TRUE(list->carChooseData.isNull()) << "read once";
}

TEST_F(CarChooseCompareListTest, TheSeriesBarOfTheCompareFlowPicksNothing) {
    ASSERT_NO_FATAL_FAILURE(openModelsFromTheList());
    ASSERT_TRUE(driver->tap("车系：澜岳 S5"));
    driver->advance(1);
    EXPECT_EQ(driver->visibleController(), models);
    // Nothing may be handed over or stored here: a value in carChooseData would reach the list as
    // a pick although no model was tapped.
    EXPECT_TRUE(list->carChooseData.isNull());
    EXPECT_TRUE(CompareData::getCompareListData().empty());
}

}  // namespace choose_into_compare_list
}  // namespace client
