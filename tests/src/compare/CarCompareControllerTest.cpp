// The comparison table driven as a person would, against the stand-in's
// model parameters: heads and values, scrolling together, the arrows, the add
// column, collecting, reporting a wrong value, loading failures and turning
// the screen.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backend/server/Operation.h"
#include "kit/foundation/Screen.h"
#include "kit/testing/Driver.h"
#include "kit/ui/Application.h"
#include "kit/ui/DeviceOrientation.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/Toast.h"
#include "src/compare/CarCompareController.h"
#include "src/compare/CarCompareTitleCell.h"
#include "src/compare/CompareListController.h"
#include "src/compare/CompareScreens.h"
#include "src/session/CollectionData.h"
#include "src/session/Users.h"
#include "src/ui/ScreenRouter.h"
#include "tests/src/support/ClientTest.h"

namespace car_compare_controller_test {

using client::CarCompareController;
using client::CarCompareHeadView;
using client::CarCompareTitleCell;
using kit::Value;

// The ids stay strings, as the table keeps them in carIDs and sends them in biz_ids, so the result
// can be compared with either. Starting from Value::array() makes a list without ids an empty
// array.
Value idList(std::vector<const char*> ids) {
    Value l = Value::array();
    for (const char* id : ids) l.push(Value(id));
    return l;
}

// Fixture that puts the table on a navigation controller with an empty root under it. Whatever
// concerns the first load, such as another screen size or a fault, has to be arranged before
// open() or openModels(), because opening sends the request at once.
class CarCompareTableTest : public client::testsupport::ClientTest {
protected:
    // The routes must be registered before open() asks the router for compareTable. Each test
    // starts signed in as uid 501.
    void SetUp() override {
        ClientTest::SetUp();
        client::Users::updateSignInRecord(Value{{"user_info", {{"uid", "501"}}}});
        client::registerCompareScreens();
        root = std::make_shared<kit::ViewController>();
        nav = std::make_shared<kit::NavigationController>(root);
    }
    // The driver goes first, as it was built on nav. Resetting by hand is needed because members
    // are otherwise destroyed only after ClientTest::TearDown().
    void TearDown() override {
        driver.reset();
        screen.reset();
        nav.reset();
        root.reset();
        ClientTest::TearDown();
    }

    void boot(kit::Size size = {375, 667}) { driver = std::make_unique<kit::testing::Driver>(nav, size); }

    // Opens the table and waits for the first reply.
    void open(const Value& data, bool waitForReply = true) {
        // Keeps a driver that the test has already made with boot(), which is how the turning
        // tests get their 320 x 568. The ASSERT macros further down require a function that
        // returns void.
        if (!driver) boot();
        screen = std::dynamic_pointer_cast<CarCompareController>(client::ScreenRouter::make("compareTable", "", data));
        ASSERT_TRUE(screen);
        nav->pushViewController(screen, false);
        driver->settle();
        // backView stays hidden until the parameters have arrived. A test whose load is meant to
        // fail passes false, since this wait would otherwise run out.
        if (waitForReply) {
            ASSERT_TRUE(driver->waitUntil([&] { return !screen->backView->hidden; }));
        }
    }
    void openModels(std::vector<const char*> ids) { open(Value{{"ids", idList(std::move(ids))}}); }

    // The add column is a CarCompareHeadView in the same scroll view, so the type does not tell it
    // from a model and it is left out by identity. The result follows the order of the subviews,
    // and the tests take index 0 as the leftmost model.
    std::vector<std::shared_ptr<CarCompareHeadView>> heads() const {
        std::vector<std::shared_ptr<CarCompareHeadView>> out;
        for (auto& v : screen->carHeadScroll->subviews()) {
            auto head = std::dynamic_pointer_cast<CarCompareHeadView>(v);
            if (head && head != screen->addCarsView()) out.push_back(head);
        }
        return out;
    }
    // Null when the table returns no cell for the row or one of another type, so callers assert
    // the result before reading labels.
    std::shared_ptr<CarCompareTitleCell> valueRow(int row, int section = 0) {
        return std::dynamic_pointer_cast<CarCompareTitleCell>(
            screen->contentTable->cellForRow(kit::IndexPath::forRow(row, section)));
    }
    // Counts as enabled only if the button takes touches and also shows the car_compare_add
    // picture. A button that looks active but is dead gives false, and so does one without a
    // picture.
    bool addEnabled() {
        auto& add = screen->addCarsView()->collectBtn;
        auto picture = add->image(kit::ControlState::Normal);
        return add->userInteractionEnabled && picture && picture->name() == "car_compare_add";
    }
    // Both comparisons bind tighter than +=, so a match adds 1 and anything else 0. The tests use
    // 3/6 for loading parameters, 3/4 for a report, 4/2 for collecting and 4/8 for uncollecting.
    std::size_t requestsOf(int funid, int opType) {
        std::size_t n = 0;
        for (auto& r : backend().requests()) n += r.funid == funid && r.opType() == opType;
        return n;
    }
    // Fires the recognizer directly instead of holding a press. x picks the column: with columns
    // 100 wide, 150 is the second and 250 the third. Returns false if the cell has no such
    // recognizer.
    bool longPress(const std::shared_ptr<CarCompareTitleCell>& cell, double x) {
        for (auto& g : cell->gestureRecognizers()) {
            if (g->className() == "LongPressGestureRecognizer") return g->fireAt({x, 25});
        }
        return false;
    }

    std::shared_ptr<kit::ViewController> root;
    std::shared_ptr<kit::NavigationController> nav;
    std::shared_ptr<CarCompareController> screen;
    std::unique_ptr<kit::testing::Driver> driver;
};

// The higher id is asked for first, so a table that sorted by id would be noticed.
TEST_F(CarCompareTableTest, ShowsTheChosenModelsSideBySideInTheOrderAsked) {
    openModels({"30021", "30012"});
    EXPECT_TRUE(driver->sees("车型对比"));
    auto asked = backend().requests();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back().data["biz_ids"], idList({"30021", "30012"}));
    auto shown = heads();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0]->contentLabel->text(), "澜岳 S7 2026款 2.0T 两驱尊享型");
    EXPECT_EQ(shown[0]->carID, 30021);
    EXPECT_EQ(shown[1]->frame().x, 100);
    // The add column counts as a column of its own: two models take up 0 to 200 and it follows
    // with another 100, which makes heads and values 300 wide.
    EXPECT_EQ(screen->addCarsView()->frame(), kit::Rect(200, 0, 100, 125));
    EXPECT_EQ(shown[1]->closeBtn->tag, 201);
    EXPECT_EQ(screen->carHeadScroll->contentSize(), (kit::Size{300, 125}));
    EXPECT_EQ(screen->contentTable->frame().width, 300);

    EXPECT_TRUE(driver->sees("基本参数"));
    EXPECT_TRUE(driver->sees("厂商指导价"));
    auto price = valueRow(0);
    ASSERT_TRUE(price);
    EXPECT_EQ(price->labelArray[0]->text(), "19.28万");
    EXPECT_EQ(price->labelArray[1]->text(), "14.58万");
    // The values have a label under the add column too, and it holds two blanks.
    EXPECT_EQ(price->labelArray[2]->text(), "  ");
    // The displacement is a fraction and shows as one.
    EXPECT_EQ(screen->data.parameterName(2, 0), "排量(L)");
    // A whole number of litres loses its decimals, so the 2.0 model shows 2 while 1.5 stays as it
    // is.
    EXPECT_EQ(screen->data.cellText(2, 0, 0), "2");
    EXPECT_EQ(screen->data.cellText(2, 0, 1), "1.5");
    // A differing row is tinted; the seats are equal and stay white.
    EXPECT_EQ(price->backgroundColor, kit::Color::rgb(255, 248, 229));
    // The seats are looked up in the data, which works for rows that have no cell on screen; the
    // warranty row is checked on its cell.
    EXPECT_TRUE(screen->data.isPlainRow(1, 6));
    EXPECT_EQ(screen->data.cellText(1, 6, 0), "5");
    // The warranty row, visible, is equal and white.
    auto warranty = valueRow(6);
    ASSERT_TRUE(warranty);
    EXPECT_EQ(warranty->labelArray[0]->text(), "五年或15万公里");
    EXPECT_EQ(warranty->backgroundColor, kit::Color::white());
}

TEST_F(CarCompareTableTest, DifferencesModeDropsEqualRowsAndTheTogglesShowIt) {
    openModels({"30011", "30012"});
    // The full count is read here and only compared later, so the test does not depend on how many
    // parameters the backend delivers.
    const int allRows = screen->contentTable->numberOfRows(0);
    ASSERT_TRUE(driver->tap("显示不同"));
    EXPECT_FALSE(screen->data.showAll);
    EXPECT_LT(screen->contentTable->numberOfRows(0), allRows);
    // The chosen toggle is orange and the other black; the colours have to change together with
    // showAll and the rows.
    EXPECT_EQ(screen->difCompareBtn->number->textColor, kit::Color::rgb(255, 130, 0));
    EXPECT_EQ(screen->allCompareBtn->number->textColor, kit::Color::black());
    // The warranty, seats and other equal rows are gone from the name column.
    EXPECT_FALSE(driver->sees("整车质保"));
    ASSERT_TRUE(driver->tap("全部参数"));
    EXPECT_TRUE(screen->data.showAll);
    // Getting the same count back shows that the filter leaves out rows without losing them.
    EXPECT_EQ(screen->contentTable->numberOfRows(0), allRows);
}

// Heads and values are two scroll views that have to share one x offset, whichever of them is
// moved; otherwise a model's name would stand over another model's values.
TEST_F(CarCompareTableTest, ScrollingTheValuesMovesTheHeadsAndTheArrowsFollow) {
    openModels({"30011", "30012", "30013", "30021", "30022"});
    ASSERT_TRUE(screen->leftGoBtn && screen->rightGoBtn);
    EXPECT_TRUE(screen->leftGoBtn->hidden);
    EXPECT_FALSE(screen->rightGoBtn->hidden);
    // Content 600 wide in a 300-point window: the right end is at 300.
    ASSERT_TRUE(driver->drag(screen->contentScroll, {-250, 0}));
    EXPECT_EQ(screen->contentScroll->contentOffset().x, 250);
    EXPECT_EQ(screen->carHeadScroll->contentOffset().x, 250);
    EXPECT_FALSE(screen->leftGoBtn->hidden);
    // From 250 the arrow can move just 50 further, to the end at 300, and hides there.
    ASSERT_TRUE(driver->tap(screen->rightGoBtn));
    driver->advance(1);
    EXPECT_EQ(screen->contentScroll->contentOffset().x, 300);
    EXPECT_EQ(screen->carHeadScroll->contentOffset().x, 300);
    EXPECT_TRUE(screen->rightGoBtn->hidden);
    // Back to 250 by hand, so the left arrow starts between two columns and not at the end. Its
    // first tap lands on 100, the second on 0, where it hides.
    screen->contentScroll->setContentOffset({250, 0});
    ASSERT_TRUE(driver->tap(screen->leftGoBtn));
    driver->advance(1);
    EXPECT_EQ(screen->contentScroll->contentOffset().x, 100);
    ASSERT_TRUE(driver->tap(screen->leftGoBtn));
    driver->advance(1);
    EXPECT_EQ(screen->contentScroll->contentOffset().x, 0);
    EXPECT_TRUE(screen->leftGoBtn->hidden);
    // Scrolling the heads moves the values.
    screen->carHeadScroll->setContentOffset({150, 0});
    EXPECT_EQ(screen->contentScroll->contentOffset().x, 150);
}

// One model and the add column make 200 points, which fit in the 300-point window, so there is
// nothing for the right arrow to reach. The last model cannot be removed: the tap brings an error
// and the head stays.
TEST_F(CarCompareTableTest, OneModelHidesTheRightArrowAndCannotBeRemoved) {
    openModels({"30011"});
    EXPECT_TRUE(screen->rightGoBtn->hidden);
    auto shown = heads();
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_TRUE(driver->tap(shown[0]->closeBtn));
    EXPECT_EQ(kit::ProgressHUD::kind(), kit::ProgressHUD::Kind::Error);
    EXPECT_EQ(kit::ProgressHUD::status(), "您不能再删了");
    EXPECT_EQ(heads().size(), 1u);
}

// Five models are the limit. Removing one works on the parameters already loaded, and the add
// column moves from 500 to 400 as it comes alive again.
TEST_F(CarCompareTableTest, FiveModelsDisableTheAddColumnUntilOneIsRemoved) {
    openModels({"30011", "30012", "30013", "30021", "30022"});
    EXPECT_FALSE(addEnabled());
    // The first load is already in this count, so the check after the removal compares with it and
    // not with zero.
    const std::size_t loads = requestsOf(3, 6);
    ASSERT_TRUE(driver->tap(heads()[1]->closeBtn));
    EXPECT_EQ(heads().size(), 4u);
    EXPECT_EQ(requestsOf(3, 6), loads);  // removing sends nothing
    EXPECT_EQ(screen->carIDs, idList({"30011", "30013", "30021", "30022"}));
    EXPECT_TRUE(addEnabled());
    EXPECT_EQ(screen->addCarsView()->frame().x, 400);

    // The add column sits right of the four heads: swipe to it, then tap.
    ASSERT_TRUE(driver->drag(screen->contentScroll, {-200, 0}));
    // The contents are 500 wide by now, so the swipe ends at offset 200 and the add column, at
    // 400, stands at 200 in the window.
    ASSERT_TRUE(driver->tap(screen->addCarsView()->collectBtn));
    driver->settle();
    auto list = std::dynamic_pointer_cast<client::CompareListController>(nav->topViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->carIDs, screen->carIDs);
    // The list refers to its opener weakly, so lock() gives a controller only while the table is
    // alive; here nav and screen both hold it.
    auto opener = list->delegate.lock();
    ASSERT_TRUE(opener);
    // The list hands back a model and closes; the table loads all five.
    ASSERT_TRUE(opener->popCarIDWithArr(idList({"30012"})));
    // The id was handed over by the test in place of a choice in the list, and the list is popped
    // only after that.
    nav->popViewController(false);
    ASSERT_TRUE(driver->waitUntil([&] { return heads().size() == 5; }));
    // The returning model goes to the end, not to its former second place.
    EXPECT_EQ(screen->carIDs, idList({"30011", "30013", "30021", "30022", "30012"}));
    EXPECT_FALSE(addEnabled());
}

TEST_F(CarCompareTableTest, CollectSendsOneRequestPerTapAndKeepsTheState) {
    openModels({"30011", "30012"});
    auto head = heads()[0];
    // Holding the first request keeps it open for the second tap. Without it the reply could come
    // in between, and the second tap would then uncollect the model.
    backend().injectFault(backend::Operation("vantrel_cardata", 4, 2), backend::Fault::hold(), backend::Times::Once);
    ASSERT_TRUE(driver->tap(head->collectBtn));
    driver->tap(head->collectBtn);  // ignored while the first is under way
    // The request has to be at the backend before it is released, or there would be nothing to let
    // go.
    ASSERT_TRUE(driver->waitUntil([&] { return backend().heldCount() == 1; }));
    backend().releaseHeld();
    ASSERT_TRUE(driver->waitUntil([&] { return head->hasCollected; }));
    EXPECT_EQ(requestsOf(4, 2), 1u);
    // After collecting, the head's flag, the button's selected look and CollectionData must all
    // say the same.
    EXPECT_TRUE(head->collectBtn->isSelected());
    EXPECT_TRUE(head->collectBtn->userInteractionEnabled);
    EXPECT_TRUE(client::CollectionData::hasCollectCar("30011"));

    // Uncollecting answered with a status the transport does not take: the
    // state stays and the button takes taps again.
    backend().injectFault(backend::Operation("vantrel_cardata", 4, 8), backend::Fault::resultStatus(0),
                          backend::Times::Once);
    ASSERT_TRUE(driver->tap(head->collectBtn));
    // hasCollected does not change on a refusal, so the wait is on the button taking touches
    // again.
    ASSERT_TRUE(driver->waitUntil([&] { return head->collectBtn->userInteractionEnabled; }));
    EXPECT_TRUE(head->hasCollected);
    EXPECT_EQ(requestsOf(4, 8), 1u);
    // The fault was good for one request, so the same tap now gets through.
    ASSERT_TRUE(driver->tap(head->collectBtn));
    ASSERT_TRUE(driver->waitUntil([&] { return !head->hasCollected; }));
    EXPECT_FALSE(client::CollectionData::hasCollectCar("30011"));
}

// Runs in differences mode, where the pressed row has to be matched to its parameter among the
// rows still shown.
TEST_F(CarCompareTableTest, ReportingAWrongValueSendsOneReport) {
    openModels({"30011", "30012"});
    ASSERT_TRUE(driver->tap("显示不同"));
    auto row = valueRow(0, 0);
    ASSERT_TRUE(row);
    // The blank column under the add column opens nothing.
    ASSERT_TRUE(longPress(row, 250));
    EXPECT_FALSE(screen->hasDiffParaView());
    // 150 lies in the second column, hence model 30012 below.
    ASSERT_TRUE(longPress(row, 150));
    ASSERT_TRUE(screen->hasDiffParaView());
    // The column gives the pop-up its model and the row its parameter, written as group name,
    // blank, parameter name.
    auto pop = screen->diffParaView();
    EXPECT_FALSE(pop->hidden);
    EXPECT_EQ(pop->carLabel->text(), "澜岳 S5 2026款 1.5T 自动豪华型");
    EXPECT_EQ(pop->paraLabel->text(), "基本参数 厂商指导价");
    EXPECT_EQ(pop->reportCarID, 30012);

    backend().injectFault(backend::Operation("vantrel_cardata", 3, 4), backend::Fault::hold(), backend::Times::Once);
    ASSERT_TRUE(driver->tap("确定"));
    // Comes while the first report is held; the count below must still be 1.
    driver->tap("确定");
    ASSERT_TRUE(driver->waitUntil([&] { return backend().heldCount() == 1; }));
    backend().releaseHeld();
    ASSERT_TRUE(driver->waitUntil([&] { return !kit::Toast::history().empty(); }));
    EXPECT_EQ(requestsOf(3, 4), 1u);
    EXPECT_EQ(kit::Toast::history().back(), "我们稍后会对该参数进行审核修正");
    // The report is a list even for one model, and params a list even for one parameter. The model
    // id is a number here, although carIDs holds strings.
    const Value sent = backend().requests().back().data["err_params"];
    EXPECT_EQ(sent, Value::array({Value{{"carModelId", 30012}, {"params", Value::array({"基本参数 厂商指导价"})}}}));
    // The pop-up is checked only after some time, as it may still be showing when the toast comes.
    driver->advance(0.5);
    EXPECT_TRUE(pop->hidden);
}

// Names and values of the same rows lie in two tables, so their y offsets have to match at rest,
// or a name would stand beside another row's values.
TEST_F(CarCompareTableTest, BackToTopAppearsPastOneTableHeightAndReturns) {
    openModels({"30011", "30012"});
    ASSERT_TRUE(screen->toTopBtn);
    EXPECT_TRUE(screen->toTopBtn->hidden);
    const double height = screen->titleTable->frame().height;
    // The negative y swipes upwards and moves down the list, 100 points more than one table
    // height, which is enough to bring the button out.
    ASSERT_TRUE(driver->drag(screen->contentTable, {0, -(height + 100)}));
    EXPECT_EQ(screen->titleTable->contentOffset().y, screen->contentTable->contentOffset().y);
    EXPECT_FALSE(screen->toTopBtn->hidden);
    ASSERT_TRUE(driver->tap(screen->toTopBtn));
    driver->advance(1);
    EXPECT_EQ(screen->titleTable->contentOffset().y, 0);
    EXPECT_EQ(screen->contentTable->contentOffset().y, 0);
    EXPECT_TRUE(screen->toTopBtn->hidden);
}

TEST_F(CarCompareTableTest, FailedLoadsShowTheRetryViewAndOneTapReloads) {
    // Set before open(), which sends the load straight away, and spent after one request, so the
    // retry gets a normal reply.
    backend().injectFault(backend::Operation("vantrel_cardata", 3, 6), backend::Fault::http500(), backend::Times::Once);
    open(Value{{"ids", idList({"30011", "30012"})}}, false);
    // The view may not exist before the first failure, so the pointer is tested before its hidden
    // flag.
    ASSERT_TRUE(driver->waitUntil([&] { return screen->noNetView && !screen->noNetView->hidden; }));
    EXPECT_TRUE(screen->backView->hidden);
    EXPECT_TRUE(driver->sees("当前网络不可用，请检查"));
    ASSERT_TRUE(driver->tap(screen->noNetView));
    ASSERT_TRUE(driver->waitUntil([&] { return !screen->backView->hidden; }));
    EXPECT_TRUE(screen->noNetView->hidden);
    EXPECT_EQ(heads().size(), 2u);
}

// The exchange itself succeeds here, but the reply's status 0 is turned down. The screen has to
// end up as after a failed load, with the spinner stopped, and not go on waiting.
TEST_F(CarCompareTableTest, AStatusTheTransportDoesNotTakeEndsLoadingInTheRetryView) {
    backend().injectFault(backend::Operation("vantrel_cardata", 3, 6), backend::Fault::resultStatus(0),
                          backend::Times::Once);
    open(Value{{"ids", idList({"30011", "30012"})}}, false);
    ASSERT_TRUE(driver->waitUntil([&] { return screen->noNetView && !screen->noNetView->hidden; }));
    EXPECT_FALSE(screen->activityView->isAnimating());
}

// With compareType 0 the models come from a series, whose id goes out as a single biz_id, a number
// made from the string 2107. The add column is dead although four heads are below the limit of
// five, so it is the mode that decides here and not the count.
TEST_F(CarCompareTableTest, ASeriesComparisonHasItsNameAsTitleAndADeadAddColumn) {
    open(Value{{"compareType", 0}, {"carSeriesID", "2107"}, {"carSeriesName", "赤骁 C6"}});
    EXPECT_TRUE(driver->sees("赤骁 C6"));
    EXPECT_EQ(heads().size(), 4u);
    EXPECT_FALSE(screen->addCarsView()->collectBtn->userInteractionEnabled);
    EXPECT_EQ(backend().requests().back().data["biz_id"], Value(2107));
}

TEST_F(CarCompareTableTest, TurningToLandscapeAndBack) {
    // Has to come before openModels(), which would otherwise make a 375 x 667 driver. Turned, this
    // screen is 568 x 320.
    boot({320, 568});
    openModels({"30011", "30012"});
    ASSERT_TRUE(driver->tap(screen->orientationBtn));
    EXPECT_TRUE(kit::DeviceOrientation::isLandscape(kit::DeviceOrientation::statusBarOrientation()));
    EXPECT_TRUE(screen->navigationView->hidden);
    EXPECT_TRUE(kit::Application::shared().isStatusBarHidden());
    EXPECT_FALSE(nav->interactivePopGestureRecognizer()->enabled);
    // With the navigation view hidden the heads start at the top edge. The tables begin at 135 and
    // fill the rest, 320 - 135 = 185, and the values begin right of 75 points of names, 568 - 75 =
    // 493.
    EXPECT_EQ(screen->topView->frame(), kit::Rect(0, 0, 568, 125));
    EXPECT_EQ(screen->titleTable->frame(), kit::Rect(0, 135, 568, 185));
    EXPECT_EQ(screen->contentScroll->frame(), kit::Rect(75, 135, 493, 185));
    // Landscape switches the add column off even with just two models.
    EXPECT_FALSE(addEnabled());
    // 300 points of columns fit: no right arrow.
    EXPECT_TRUE(screen->rightGoBtn->hidden);
    ASSERT_TRUE(screen->h_orientationBtn);
    // Both buttons end at y 305, 15 points above the lower edge: 270 + 35 and 273 + 32.
    EXPECT_EQ(screen->h_orientationBtn->frame(), kit::Rect(513, 270, 35, 35));
    EXPECT_EQ(screen->toTopBtn->frame(), kit::Rect(456, 273, 32, 32));

    ASSERT_TRUE(driver->tap(screen->h_orientationBtn));
    EXPECT_EQ(kit::DeviceOrientation::statusBarOrientation(), kit::InterfaceOrientation::Portrait);
    EXPECT_FALSE(screen->navigationView->hidden);
    EXPECT_FALSE(kit::Application::shared().isStatusBarHidden());
    EXPECT_TRUE(nav->interactivePopGestureRecognizer()->enabled);
    // The button is taken off the screen while its object stays, so it is the superview that tells
    // whether it shows.
    EXPECT_FALSE(screen->h_orientationBtn->superview());
    // The table reaches the lower edge again, 209 + 359 = 568, and the top button sits 8 points
    // from the right and lower edges.
    EXPECT_EQ(screen->titleTable->frame(), kit::Rect(0, 209, 320, 359));
    EXPECT_EQ(screen->toTopBtn->frame(), kit::Rect(280, 528, 32, 32));
    EXPECT_TRUE(addEnabled());
}

// Turning back revives the add column for two models, but with five the limit has to win over the
// orientation.
TEST_F(CarCompareTableTest, FiveModelsInLandscapeShowTheRightArrowAndStayDisabledInPortrait) {
    boot({320, 568});
    openModels({"30011", "30012", "30013", "30021", "30022"});
    ASSERT_TRUE(driver->tap(screen->orientationBtn));
    EXPECT_FALSE(screen->rightGoBtn->hidden);  // 600 > 568
    ASSERT_TRUE(driver->tap(screen->h_orientationBtn));
    EXPECT_FALSE(addEnabled());
}

// The orientation in which the request was made decides, not the one in which its reply lands.
// Three models in portrait are below the limit, so an add column judged on arrival would be
// enabled.
TEST_F(CarCompareTableTest, AReplySentInLandscapeLeavesTheAddColumnDisabled) {
    boot({320, 568});
    openModels({"30011", "30012"});
    backend().injectFault(backend::Operation("vantrel_cardata", 3, 6), backend::Fault::hold(), backend::Times::Once);
    ASSERT_TRUE(driver->tap(screen->orientationBtn));
    screen->popCarIDWithArr(idList({"30013"}));
    // The request is known to be out before the screen turns, which ties it to landscape.
    ASSERT_TRUE(driver->waitUntil([&] { return backend().heldCount() == 1; }));
    kit::DeviceOrientation::force(kit::InterfaceOrientation::Portrait);
    backend().releaseHeld();
    ASSERT_TRUE(driver->waitUntil([&] { return heads().size() == 3; }));
    EXPECT_FALSE(addEnabled());
}

TEST_F(CarCompareTableTest, ALongPressOnAColumnShortOfTheRowLeavesTheListsAsTheyWere) {
    openModels({"30011", "30012"});
    // The second model lacks the first one's second group altogether.
    auto group = [](const char* name, const char* value) {
        // A group with a single parameter, so row 0 is the one row it can have.
        return Value{{"configName", name}, {"details", Value::array({Value{{"name", "项"}, {"value", value}}})}};
    };
    Value models = Value::array();
    models.push(Value{{"id", 1}, {"name", "甲"}, {"params", Value::array({group("一", "1"), group("二", "2")})}});
    models.push(Value{{"id", 2}, {"name", "乙"}, {"params", Value::array({group("一", "3")})}});
    // Loaded straight into the data without the backend, because the test needs models whose
    // groups do not match.
    screen->data.load(models);
    const Value before = screen->data.tempShowArray;
    // Column 1 is 乙 and section 1 the group that only 甲 has, so the lookup goes past the end of
    // what 乙 holds.
    screen->showDiffrentParaView(1, kit::IndexPath::forRow(0, 1));
    // Looking for a missing group must not add an empty one to the lists being shown.
    EXPECT_EQ(screen->data.tempShowArray, before);
    EXPECT_EQ(screen->diffParaView()->carLabel->text(), "乙");
    // Neither a group nor a parameter name is found, so just the blank between them is left.
    EXPECT_EQ(screen->diffParaView()->paraLabel->text(), " ");
}

}  // namespace car_compare_controller_test
