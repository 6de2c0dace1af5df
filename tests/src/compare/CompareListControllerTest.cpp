/*
 * Drives the compare list screen through taps and checks what it shows, what it stores and what it
 * passes to other screens. Tests that need rows write them with CompareData before open(), which
 * builds the screen through ScreenRouter and pushes it on the fixture's navigation controller. The
 * driver then ticks cells, taps buttons and moves the clock, and results are read back from the
 * screen's arrays, from CompareData or from the controller on top. Opening with "carIDs" in the
 * data gives the add mode, where a chosen row is handed to a popCarIdDelegate instead of being
 * ticked.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/testing/Driver.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Toast.h"
#include "src/compare/CompareAddCell.h"
#include "src/compare/CompareListCell.h"
#include "src/compare/CarCompareController.h"
#include "src/compare/CompareListController.h"
#include "src/compare/CompareScreens.h"
#include "src/session/CollectionData.h"
#include "src/session/CompareData.h"
#include "src/session/Users.h"
#include "src/ui/ColorExtensions.h"
#include "src/ui/RoutedScreen.h"
#include "src/ui/ScreenRouter.h"
#include "tests/src/support/ClientTest.h"
#include "tests/src/support/ToastCheck.h"

namespace client {
namespace {

// The driver in SetUp is given no size, so the frame checks in edit mode depend on its window
// being this high.
constexpr double kScreenH = 667;

// The price is derived from the id, so id 2 costs "12.58万", and a test can tell from the price
// alone which model was passed on.
kit::Value listModel(int id) {
    return kit::Value{{"id", id},
                      {"name", "澜岳 S5 2026款 " + std::to_string(id)},
                      {"brief", "1.5T 手动舒适型"},
                      {"price", std::to_string(10 + id) + ".58万"},
                      {"image", "http://img.vantrel.test/model/" + std::to_string(id) + ".jpg"}};
}

kit::Value modelsUpTo(int count) {
    kit::Value list = kit::Value::array();
    for (int i = 1; i <= count; ++i) list.push(listModel(i));
    return list;
}

// Keeps the list's order, so comparing the result checks both which models are present and how
// they are sorted.
std::vector<int> idsOf(const kit::Value& list) {
    std::vector<int> ids;
    for (const kit::Value& r : list.arr()) ids.push_back(r["id"].intValue());
    return ids;
}

// A screen that opened the compare list and hears back from it.
class ListOpener : public popCarIdDelegate {
public:
    // With false the opener turns ids down, which lets a test see what the list does when its
    // choice is not accepted.
    explicit ListOpener(bool takesIds) : takesIds_(takesIds) {}
    bool popCarIDWithArr(const kit::Value& ids) override {
        // Refused ids are not recorded, so received holds accepted ones only.
        if (!takesIds_) return false;
        received.push_back(ids);
        return true;
    }
    void updateCarInfoTabel() override { ++updates; }
    std::vector<kit::Value> received;
    int updates = 0;

private:
    bool takesIds_;
};

// Holds the navigation stack, the driver and the screen opened last. Each test starts from a fresh
// stack with a signed-in user.
class CompareListTest : public testsupport::ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        Users::updateSignInRecord(kit::Value{{"user_info", {{"uid", "501"}}}});
        // The screens have to be registered before open() asks ScreenRouter for "compareList".
        registerCompareScreens();
        root = std::make_shared<kit::ViewController>();
        nav = std::make_shared<kit::NavigationController>(root);
        driver = std::make_unique<kit::testing::Driver>(nav);
    }
    void TearDown() override {
        // The driver goes first because it works on the navigation controller, and the base class
        // cleans up last, after the fixture has let go of its screens.
        driver.reset();
        screen.reset();
        nav.reset();
        root.reset();
        ClientTest::TearDown();
    }

    // Replaces the current screen, so a second call in one test makes later helpers act on the new
    // list. It has to return void because ASSERT_TRUE leaves the function with a plain return.
    void open(kit::Value data = kit::Value::dict(), std::shared_ptr<popCarIdDelegate> delegate = nullptr) {
        screen = std::dynamic_pointer_cast<CompareListController>(ScreenRouter::make("compareList", "", data));
        ASSERT_TRUE(screen);
        // The delegate must be in place before the push, since the list already reports to it on
        // its first appearance.
        if (delegate) screen->setDelegate(delegate);
        nav->pushViewController(screen, false);
        driver->settle();
    }
    // Looks the cell up anew on each call, so a test does not hold on to a cell across a reload.
    // The result is null when there is no such row or its cell is of another type.
    std::shared_ptr<CompareListCell> row(int r) {
        return std::dynamic_pointer_cast<CompareListCell>(screen->tableView->cellForRow(kit::IndexPath::forRow(r, 0)));
    }
    // Tapping toggles, so a second call on the same row removes the tick. False means the cell was
    // not found or the tap did not succeed.
    bool tick(int r) {
        auto cell = row(r);
        return cell && driver->tap(cell->selectBtn);
    }
    // Reads the newest entry of the history, or an empty text if no toast has been shown.
    std::string lastToast() {
        const auto shown = kit::Toast::history();
        return shown.empty() ? "" : shown.back();
    }
    // Null when the top controller is not a RoutedScreen, so asserting on it also checks that the
    // tap opened a routed screen.
    std::shared_ptr<RoutedScreen> topRouted() { return std::dynamic_pointer_cast<RoutedScreen>(nav->topViewController()); }

    std::shared_ptr<kit::ViewController> root;
    std::shared_ptr<kit::NavigationController> nav;
    std::shared_ptr<CompareListController> screen;
    std::unique_ptr<kit::testing::Driver> driver;
};

// Editing and comparing are refused with a toast and change nothing, while adding still works with
// no models and opens the picker.
TEST_F(CompareListTest, AnEmptyListShowsThePlaceholderAndRefusesEditAndCompare) {
    open();
    EXPECT_TRUE(driver->sees("对比车型列表"));
    EXPECT_TRUE(driver->sees("暂无对比车型，快去添加吧"));
    ASSERT_TRUE(driver->tap("编辑"));
    testsupport::expectToast(*driver, "未添加任何车型，不能编辑", 55, 3);
    EXPECT_FALSE(screen->editButton->isSelected());
    ASSERT_TRUE(driver->tap(" 去对比"));
    testsupport::expectToast(*driver, "至少选择两个车型方可对比", 55, 3);
    ASSERT_TRUE(driver->tap(" 添加更多"));
    ASSERT_TRUE(topRouted());
    EXPECT_EQ(topRouted()->target, "carChoose");
    EXPECT_EQ(topRouted()->data["chooseStyle"], kit::Value(2));
}

// Five stored models block the picker and four let it open, which pins the limit from both sides.
TEST_F(CompareListTest, FiveModelsAreTheLimitAndAPickedModelBecomesTheLastRow) {
    CompareData::writeCompareListData(modelsUpTo(5));
    open();
    ASSERT_TRUE(driver->tap(" 添加更多"));
    testsupport::expectToast(*driver, "最多同时对比5个车型", 55, 3);
    EXPECT_EQ(nav->topViewController(), screen);

    // The full list is left before the storage is rewritten, so the second open() starts a new
    // screen with four rows.
    ASSERT_TRUE(driver->back());
    CompareData::writeCompareListData(modelsUpTo(4));
    open();
    ASSERT_TRUE(driver->tap(" 添加更多"));
    ASSERT_TRUE(topRouted());
    // The picker hands its choice back and pops to the list.
    screen->setCarChooseData(listModel(9));
    ASSERT_TRUE(driver->back());
    // On returning, the list appends the picked model to its own rows and to the storage. The
    // pending choice is then null, so a later return has nothing to add twice.
    EXPECT_EQ(idsOf(screen->dataSource), (std::vector<int>{1, 2, 3, 4, 9}));
    EXPECT_EQ(idsOf(CompareData::getCompareListData()), (std::vector<int>{1, 2, 3, 4, 9}));
    EXPECT_TRUE(screen->carChooseData.isNull());
    EXPECT_TRUE(driver->sees("澜岳 S5 2026款 9"));
}

// The select-all button follows the single ticks: three of three turn it on, and removing row 1,
// which is id 2, turns it off and leaves ids 1 and 3.
TEST_F(CompareListTest, TickingEveryRowSelectsAllAndUntickingOneDeselects) {
    CompareData::writeCompareListData(modelsUpTo(3));
    open();
    for (int r = 0; r < 3; ++r) ASSERT_TRUE(tick(r));
    EXPECT_TRUE(screen->selectAllBtn->isSelected());
    ASSERT_TRUE(tick(1));
    EXPECT_FALSE(screen->selectAllBtn->isSelected());
    EXPECT_FALSE(row(1)->selectBtn->isSelected());
    EXPECT_EQ(idsOf(screen->selectCarArr), (std::vector<int>{1, 3}));
}

// Row 2 is ticked before row 0, so the table receives "3" and then "1", as texts and not in list
// order. One tick alone is refused with a toast.
TEST_F(CompareListTest, CompareOpensTheTableWithTheTickedIdsInTickingOrder) {
    CompareData::writeCompareListData(modelsUpTo(3));
    open();
    ASSERT_TRUE(tick(2));
    ASSERT_TRUE(driver->tap(" 去对比"));
    EXPECT_EQ(lastToast(), "至少选择两个车型方可对比");
    ASSERT_TRUE(tick(0));
    ASSERT_TRUE(driver->tap(" 去对比"));
    auto table = std::dynamic_pointer_cast<CarCompareController>(nav->topViewController());
    ASSERT_TRUE(table);
    EXPECT_EQ(table->carIDs, kit::Value::array({"3", "1"}));
    EXPECT_EQ(table->compareType, 1);
    ASSERT_TRUE(driver->back());
    EXPECT_TRUE(row(2)->selectBtn->isSelected()) << "ticks stay";
    // The ticking order survives the trip to the table and back, so comparing again would pass the
    // same sequence.
    EXPECT_EQ(idsOf(screen->selectCarArr), (std::vector<int>{3, 1}));
}

TEST_F(CompareListTest, EditModeSlidesTheBarsAndDeletingEverythingLeavesThePlaceholder) {
    CompareData::writeCompareListData(modelsUpTo(3));
    open();
    ASSERT_TRUE(driver->tap("编辑"));
    // The bars move over kAnimation seconds, so the clock has to run that long before frames and
    // alpha values are read.
    driver->advance(CompareListController::kAnimation);
    EXPECT_TRUE(driver->sees("完成"));
    // The shown edit bar starts 54 above the bottom edge, at 613. Hidden, it starts at 667, just
    // below the window.
    EXPECT_EQ(screen->editView->frame().y, kScreenH - 54);
    EXPECT_EQ(screen->editView->alpha, 1);
    EXPECT_EQ(screen->bottomView->alpha, 0);

    ASSERT_TRUE(driver->tap("删除"));
    testsupport::expectToast(*driver, "至少勾选一个车型方可删除", 55, 3);
    ASSERT_TRUE(driver->tap(kit::testing::Query::identifier("compare_select_all")));
    EXPECT_TRUE(row(0)->selectBtn->isSelected());
    ASSERT_TRUE(driver->tap("删除"));
    // Deleting the last models stores an empty array, not a null value.
    EXPECT_EQ(CompareData::getCompareListData(), kit::Value::array());
    EXPECT_TRUE(driver->sees("暂无对比车型，快去添加吧"));
    EXPECT_TRUE(screen->editButton->isSelected()) << "still in edit mode";

    ASSERT_TRUE(driver->tap("完成"));
    driver->advance(CompareListController::kAnimation);
    EXPECT_TRUE(driver->sees("编辑"));
    EXPECT_EQ(screen->editView->frame().y, kScreenH);
    EXPECT_EQ(screen->bottomView->alpha, 1);
}

// Rows 1 and 3 hold ids 2 and 4, so ids 1 and 3 remain in the same order in both the storage and
// the screen.
TEST_F(CompareListTest, DeletingTickedRowsKeepsTheRestInOrderAndTellsTheOpener) {
    CompareData::writeCompareListData(modelsUpTo(4));
    auto opener = std::make_shared<ListOpener>(false);
    open(kit::Value::dict(), opener);
    EXPECT_EQ(opener->updates, 1) << "told on the first appearance too";
    ASSERT_TRUE(driver->tap("编辑"));
    driver->advance(CompareListController::kAnimation);
    ASSERT_TRUE(tick(1));
    ASSERT_TRUE(tick(3));
    ASSERT_TRUE(driver->tap("删除"));
    EXPECT_EQ(idsOf(CompareData::getCompareListData()), (std::vector<int>{1, 3}));
    EXPECT_EQ(idsOf(screen->dataSource), (std::vector<int>{1, 3}));
    // The ticks must go with the deleted rows, or later actions would work on ids that are no
    // longer listed.
    EXPECT_TRUE(screen->selectCarArr.empty());
    // One call came from the appearance and the second from the deletion.
    EXPECT_EQ(opener->updates, 2);
}

// Select-all ticks ids 1 and 2, and these ticks outlast leaving edit mode. Id 7 arrives unticked,
// so two of three are ticked, the button is off, and deleting removes only 1 and 2. Deletion has
// to go by the ticked models and not by an earlier select-all.
TEST_F(CompareListTest, AModelAddedAfterSelectAllIsNotDeletedWithTheTickedOnes) {
    CompareData::writeCompareListData(modelsUpTo(2));
    open();
    ASSERT_TRUE(driver->tap("编辑"));
    driver->advance(CompareListController::kAnimation);
    ASSERT_TRUE(driver->tap(kit::testing::Query::identifier("compare_select_all")));
    ASSERT_TRUE(driver->tap("完成"));
    driver->advance(CompareListController::kAnimation);
    ASSERT_TRUE(driver->tap(" 添加更多"));
    screen->setCarChooseData(listModel(7));
    ASSERT_TRUE(driver->back());
    ASSERT_TRUE(driver->tap("编辑"));
    driver->advance(CompareListController::kAnimation);
    EXPECT_FALSE(screen->selectAllBtn->isSelected()) << "fewer ticked than listed";
    ASSERT_TRUE(driver->tap("删除"));
    EXPECT_EQ(idsOf(CompareData::getCompareListData()), (std::vector<int>{7}));
}

// The ids already compared, "1" and "3", make rows 0 and 2 grey. Row 1 keeps its usual colours and
// can be chosen.
TEST_F(CompareListTest, AddModeGreysComparedRowsAndHandsAnotherBack) {
    CompareData::writeCompareListData(modelsUpTo(3));
    auto opener = std::make_shared<ListOpener>(true);
    nav->pushViewController(std::make_shared<kit::ViewController>(), false);  // the compare table
    open(kit::Value{{"carIDs", kit::Value::array({"1", "3"})}}, opener);
    EXPECT_TRUE(driver->sees("添加更多对比车型"));
    EXPECT_FALSE(driver->sees("编辑"));
    EXPECT_FALSE(driver->sees(" 去对比"));
    EXPECT_TRUE(screen->divider->hidden);
    auto grey = std::dynamic_pointer_cast<CompareAddCell>(screen->tableView->cellForRow(kit::IndexPath::forRow(0, 0)));
    auto usual = std::dynamic_pointer_cast<CompareAddCell>(screen->tableView->cellForRow(kit::IndexPath::forRow(1, 0)));
    ASSERT_TRUE(grey && usual);
    EXPECT_EQ(grey->nameLab->textColor, colorWithHexString("#b2b2b2", 1));
    EXPECT_EQ(grey->priceLab->textColor, colorWithHexString("#b2b2b2", 1));
    EXPECT_EQ(usual->priceLab->textColor, colorWithHexString("#ff3737", 1));

    // Choosing a grey row neither calls the opener with ids nor leaves the list, which keeps a
    // model from being compared twice.
    ASSERT_TRUE(driver->selectRow(screen->tableView, kit::IndexPath::forRow(0, 0)));
    EXPECT_TRUE(opener->received.empty());
    EXPECT_EQ(nav->topViewController(), screen);

    ASSERT_TRUE(driver->selectRow(screen->tableView, kit::IndexPath::forRow(1, 0)));
    ASSERT_EQ(opener->received.size(), 1u);
    // The id is handed over as text inside an array, even for a single model.
    EXPECT_EQ(opener->received[0], kit::Value::array({"2"}));
    // Gives the pop time to finish before the top controller is read.
    driver->advance(0.5);
    EXPECT_NE(nav->topViewController(), screen);
}

// Row 1 is free to choose, but popCarIDWithArr returns false, so the list must not pop.
TEST_F(CompareListTest, AddModeStaysWhenTheOpenerCannotTakeIds) {
    CompareData::writeCompareListData(modelsUpTo(2));
    open(kit::Value{{"carIDs", kit::Value::array({"1"})}}, std::make_shared<ListOpener>(false));
    ASSERT_TRUE(driver->selectRow(screen->tableView, kit::IndexPath::forRow(1, 0)));
    EXPECT_EQ(nav->topViewController(), screen);
}

TEST_F(CompareListTest, ACollectedModelShowsTheMarkAndARowTapOpensItsParameters) {
    CompareData::writeCompareListData(modelsUpTo(2));
    // The mark is stored before opening so that the cells show it when first built. The text "2"
    // has to match the numeric id 2 of row 1.
    CollectionData::collectCarID("2");
    open();
    EXPECT_TRUE(row(0)->flagImg->hidden);
    EXPECT_FALSE(row(1)->flagImg->hidden);
    ASSERT_TRUE(driver->selectRow(screen->tableView, kit::IndexPath::forRow(1, 0)));
    ASSERT_TRUE(topRouted());
    EXPECT_EQ(topRouted()->target, "carModelParams");
    // The parameters screen gets the id as text although the list stores a number.
    EXPECT_EQ(topRouted()->data["modelId"], kit::Value("2"));
    EXPECT_EQ(topRouted()->data["guidePrice"], kit::Value("12.58万"));
}

// A null image and one without pixels both give null, so callers have to expect no result.
// Otherwise the copy keeps the pixel size, here 3 by 2.
TEST(CompareGreyImageTest, GreyCopyOfPixelsAndNothingForAnEmptyPicture) {
    EXPECT_EQ(CompareListController::grayImage(nullptr), nullptr);
    EXPECT_EQ(CompareListController::grayImage(kit::Image::fromPixels(0, 0, {})), nullptr);
    auto red = kit::Image::filled(kit::Color::rgb(255, 0, 0), {3, 2});
    auto grey = CompareListController::grayImage(red);
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->pixelWidth(), 3);
    EXPECT_EQ(grey->pixelHeight(), 2);
    const kit::Color c = grey->pixel(1, 1);
    EXPECT_EQ(c.r, c.g);
    EXPECT_EQ(c.g, c.b);
    // Pure red becomes a grey of 0.299, its share in the usual brightness formula, which is about
    // 76 of 255. The tolerance leaves room for rounding to whole steps of 1/255.
    EXPECT_NEAR(c.r, 0.299, 0.01);
}

}  // namespace
}  // namespace client
