#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/net/HttpClient.h"
#include "kit/render/Render.h"
#include "kit/services/LocationServices.h"
#include "kit/testing/Driver.h"
#include "kit/ui/AlertBase.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Toast.h"
#include "src/cars/CarInfoCell.h"
#include "src/cars/CarInfoViewController.h"
#include "src/cars/CarScreens.h"
#include "src/session/CollectionData.h"
#include "src/session/CompareData.h"
#include "src/session/Users.h"
#include "src/ui/RoutedScreen.h"
#include "tests/src/support/ClientTest.h"
#include "tests/src/support/RepliesHandled.h"
#include "tests/src/support/ToastCheck.h"
#include "tests/src/ui/ControlPicture.h"

namespace client {
namespace series_screen {

// Also the key under which the geocoder finds its city, so the position and the placed city must
// use the same coordinate.
const kit::Coordinate kShenzhen{22.54, 114.06};
// The service prefix, the function number and the operation type, the same three values by which
// received requests are told apart.
const backend::Operation kSeriesOp{"vantrel_cardata", 3, 1};
const backend::Operation kAreaOp{"vantrel_cardata", 6, 1};

class SeriesScreenTest : public testsupport::ClientTest {
protected:
    // Sets a good location but opens nothing, so each test can still change the position, the
    // permission, the stored data or the back end's replies before the screen exists.
    void SetUp() override {
        ClientTest::SetUp();
        auto& places = kit::LocationServices::shared();
        places.setPosition(kShenzhen);
        places.placeCity(kShenzhen, "深圳市");
    }
    void TearDown() override {
        driver.reset();
        nav.reset();
        screen.reset();
        ClientTest::TearDown();
    }

    // Builds the screen and its window without waiting for anything, for tests that step in while
    // replies are still out. It may be called again within a test once the old objects are reset;
    // the back end's list of requests goes on growing across both openings.
    void open() {
        screen = std::make_shared<CarInfoViewController>();
        screen->carID = "2001";
        screen->car_seriesNameStr = "澜岳 S5";
        nav = std::make_shared<kit::NavigationController>(screen);
        driver = std::make_unique<kit::testing::Driver>(nav);
    }

    // Gives copies of the matching requests, so a test can keep them while further requests
    // arrive. Callers that take the front or back must first have waited for one, as an empty list
    // has neither.
    std::vector<backend::ReceivedRequest> seriesRequests() {
        std::vector<backend::ReceivedRequest> out;
        for (const auto& r : backend().requests()) {
            if (r.funid == 3 && r.opType() == 1) out.push_back(r);
        }
        return out;
    }
    int requestsOf(int funid, int op) {
        int n = 0;
        for (const auto& r : backend().requests()) n += r.funid == funid && r.opType() == op;
        return n;
    }
    // Answers the location first, because the geocode is asked for only with a position in hand.
    // Exactly one geocode may be waiting: a screen that asked twice fails here.
    void locate() {
        auto& places = kit::LocationServices::shared();
        ASSERT_TRUE(driver->waitUntil([&] { return places.answerLocation(); }));
        ASSERT_EQ(places.answerGeocodes(), 1);
    }
    // Waits for the n-th series request and its reply on the screen.
    void waitForSeries(std::size_t n) {
        // The count has to equal n, not merely reach it, so a surplus request makes the wait run
        // out and fail. n counts from the start of the test, not from the last call.
        ASSERT_TRUE(driver->waitUntil([&] { return seriesRequests().size() == n; }));
        // Its reply has come once nothing is in flight.
        ASSERT_TRUE(driver->waitUntil([&] { return kit::HttpClient::inFlight() == 0 && screen->series.has_value(); }));
        driver->settle();
    }
    // The usual opening, with the area list before the location. Afterwards one series request has
    // been made and its reply is on the screen, so the next city choice is request 2.
    void openShowing() {
        open();
        ASSERT_TRUE(driver->waitUntil([&] { return screen->city.hasAreaList(); }));
        locate();
        waitForSeries(1);
    }
    // Looks the cell up anew at each call, since a reload may put another cell in the row. The
    // result is null when there is no cell of this type at the index.
    std::shared_ptr<CarInfoCell> row(int index) {
        return std::dynamic_pointer_cast<CarInfoCell>(screen->carInfoTab->cellForRow(kit::IndexPath::forRow(index, 0)));
    }
    std::string title() { return screen->locationBtn->currentTitle(); }

    std::shared_ptr<CarInfoViewController> screen;
    std::shared_ptr<kit::NavigationController> nav;
    std::unique_ptr<kit::testing::Driver> driver;
};

TEST_F(SeriesScreenTest, OneSeriesRequestForTheLocatedCityWhenTheLocationComesFirst) {
    // The hold covers one area request and is set before the screen opens, so that the location is
    // sure to be answered first.
    backend().injectFault(kAreaOp, backend::Fault{backend::Fault::Kind::Hold}, backend::Times::Once);
    open();
    ASSERT_TRUE(driver->waitUntil([&] { return backend().heldCount() == 1; }));
    locate();
    // The name comes from the geocode alone and can be shown now, but its id is known only from
    // the area list, so no series request can carry the right city yet.
    EXPECT_EQ(title(), " 深圳");
    ASSERT_TRUE(testsupport::repliesHandled(1));
    EXPECT_TRUE(seriesRequests().empty()) << "the area list is still out";
    backend().releaseHeld();
    waitForSeries(1);
    EXPECT_EQ(seriesRequests().front().data["city_id"], kit::Value(131));
    // The screen was given its series id as the text "2001"; the request must carry it as a
    // number.
    EXPECT_EQ(seriesRequests().front().data["biz_id"], kit::Value(2001));
    EXPECT_EQ(screen->locationLab->text(), "当前定位城市：深圳");
}

TEST_F(SeriesScreenTest, OneSeriesRequestForTheLocatedCityWhenTheAreaListComesFirst) {
    openShowing();
    ASSERT_TRUE(testsupport::repliesHandled());
    // Counted again after all replies are handled, so that a second request set off by a late
    // reply would be seen.
    ASSERT_EQ(seriesRequests().size(), 1u);
    EXPECT_EQ(seriesRequests().front().data["city_id"], kit::Value(131));
    EXPECT_EQ(requestsOf(6, 1), 1);
    EXPECT_TRUE(driver->sees("11.5万")) << "Shenzhen's floor price";
    EXPECT_TRUE(driver->sees("2026款 1.5T 手动舒适型"));
    EXPECT_TRUE(driver->sees("指导价 12.98万"));
    EXPECT_TRUE(driver->sees("车友会"));
}

TEST_F(SeriesScreenTest, ADenialAlertsOncePerVersionAndPricesGuangzhou) {
    kit::LocationServices::shared().setAuthorization(kit::LocationAuthorization::Denied);
    open();
    ASSERT_TRUE(driver->waitUntil([&] { return driver->alert() != nullptr; }));
    EXPECT_EQ(driver->alert()->message(), "当前无法定位，默认城市将显示为广州");
    // No location or geocode is answered in this test: the denial itself has to settle the city,
    // and 广州 (130) is the default.
    ASSERT_TRUE(driver->answerAlert("知道了"));
    waitForSeries(1);
    EXPECT_EQ(seriesRequests().front().data["city_id"], kit::Value(130));
    EXPECT_EQ(title(), " 广州");
    EXPECT_EQ(screen->locationLab->text(), "当前定位城市：定位失败");

    // The same version opens the screen again: the texts, no alert.
    driver.reset();
    nav.reset();
    screen.reset();
    open();
    // The first opening's request is still in the back end's list, so the second opening makes it
    // two.
    waitForSeries(2);
    EXPECT_EQ(driver->alert(), nullptr);
    EXPECT_EQ(title(), " 广州");
}

TEST_F(SeriesScreenTest, AnUnknownCityShowsItsNameAndPricesTheDefaultCity) {
    kit::LocationServices::shared().placeCity(kShenzhen, "拉萨市");
    // Moves the position away from the one the fixture set; 拉萨 is a city the area list does not
    // hold.
    kit::LocationServices::shared().setPosition(kit::Coordinate{29.65, 91.1});
    kit::LocationServices::shared().placeCity(kit::Coordinate{29.65, 91.1}, "拉萨市");
    openShowing();
    // The title and the price part ways here: the person sees the name of the place, without its
    // 市, while the request falls back to 130 because no id is found for it.
    EXPECT_EQ(title(), " 拉萨");
    EXPECT_EQ(seriesRequests().front().data["city_id"], kit::Value(130));
}

TEST_F(SeriesScreenTest, AGeocodeWithoutACityFallsBackInsteadOfCuttingEmptyText) {
    kit::LocationServices::shared().placeCity(kit::Coordinate{0, 0}, "");
    kit::LocationServices::shared().setPosition(kit::Coordinate{0, 0});
    // Marks this version's location alert as already shown, so that the fallback raises no alert
    // over the screen while the test waits for its prices.
    kit::UserDefaults::standard().set("showlocationError_" + kit::Bundle::main().shortVersion, std::string());
    openShowing();
    EXPECT_EQ(title(), " 广州");
    EXPECT_EQ(seriesRequests().front().data["city_id"], kit::Value(130));
}

TEST_F(SeriesScreenTest, ALateGeocodeLeavesTheCityThePersonPicked) {
    open();
    ASSERT_TRUE(driver->waitUntil([&] { return screen->city.hasAreaList(); }));
    auto& places = kit::LocationServices::shared();
    ASSERT_TRUE(driver->waitUntil([&] { return places.answerLocation(); }));
    // The position is known but its city name is still to come, which is the gap in which the
    // person picks a city by hand.
    ASSERT_EQ(places.pendingGeocodes(), 1);
    ASSERT_TRUE(driver->tap(screen->locationBtn));
    driver->advance(0.5);  // the city panel slides in
    ASSERT_TRUE(driver->tap("广东"));
    driver->advance(0.5);  // its cities slide in
    ASSERT_TRUE(driver->tap("佛山"));
    waitForSeries(1);
    EXPECT_EQ(seriesRequests().back().data["city_id"], kit::Value(132));
    // The geocode now reports 深圳. A choice made by hand outranks it, so the title stays 佛山 and no
    // request for 131 follows the one for 132.
    places.answerGeocodes();
    ASSERT_TRUE(testsupport::repliesHandled());
    EXPECT_EQ(title(), " 佛山");
    EXPECT_EQ(seriesRequests().size(), 1u);
}

TEST_F(SeriesScreenTest, ASecondCityTapBeforeTheAreaReplyAddsNoSecondCopy) {
    backend().injectFault(kAreaOp, backend::Fault{backend::Fault::Kind::Hold}, backend::Times::Once);
    open();
    ASSERT_TRUE(driver->waitUntil([&] { return backend().heldCount() == 1; }));
    // Tapped while the first area request is still held. The screen has no list to show yet, and
    // must wait for that reply and not ask a second time.
    ASSERT_TRUE(driver->tap(screen->locationBtn));
    backend().releaseHeld();
    ASSERT_TRUE(driver->waitUntil([&] { return screen->city.hasAreaList(); }));
    ASSERT_TRUE(testsupport::repliesHandled());
    EXPECT_EQ(requestsOf(6, 1), 1);
    // Each letter stands once. A list taken twice would repeat them, and the rows of the panel
    // with them.
    EXPECT_EQ(screen->city.indexArr, (std::vector<std::string>{"B", "G", "S", "Z"}));
}

TEST_F(SeriesScreenTest, TheCitySearchListsMatchesInOrderAndAppliesTheChoice) {
    openShowing();
    ASSERT_TRUE(driver->tap(screen->locationBtn));
    driver->advance(0.5);  // the city panel slides in
    ASSERT_TRUE(driver->tap(".  城市"));
    ASSERT_TRUE(screen->searchBar);
    ASSERT_TRUE(driver->type(screen->searchBar->searchBarText, "州"));
    EXPECT_EQ(screen->resultFileterArry, (std::vector<std::string>{"广州", "杭州"}));
    // Row 1 of the filtered names is 杭州. The row is only a position in the current matches, so its
    // id has to be found by name: 140.
    ASSERT_TRUE(driver->selectRow(screen->searchBar->searchBarTableView, kit::IndexPath::forRow(1, 0)));
    waitForSeries(2);
    EXPECT_EQ(seriesRequests().back().data["city_id"], kit::Value(140));
    EXPECT_EQ(title(), " 杭州");
    driver->settle();
    EXPECT_EQ(screen->searchBar->alpha, 0);
    // 375 is the window's width: choosing a result closes the panel as well as the search.
    EXPECT_EQ(screen->areaView->frame().x, 375);
}

TEST_F(SeriesScreenTest, YearTabsListTheirGroupAndStayAcrossACityChange) {
    openShowing();
    EXPECT_EQ(screen->carInfoTab->numberOfRows(0), 3);
    ASSERT_TRUE(driver->tap("2025款"));
    EXPECT_EQ(screen->carInfoTab->numberOfRows(0), 1);
    EXPECT_TRUE(driver->sees("15.1万"));
    ASSERT_TRUE(driver->tap(screen->locationBtn));
    driver->advance(0.5);  // the city panel slides in
    ASSERT_TRUE(driver->tap("北京"));
    driver->advance(0.5);  // its cities slide in
    // Picked by its row, because the text 北京 already names the province that was tapped to open
    // the column.
    ASSERT_TRUE(driver->tap(screen->cityTable->cellForRow(kit::IndexPath::forRow(0, 0))));
    waitForSeries(2);
    // Still one row: the new city's reply replaces the prices but keeps the chosen year. The same
    // model goes from 15.1万 to 15.9万.
    EXPECT_EQ(screen->carInfoTab->numberOfRows(0), 1);
    EXPECT_TRUE(driver->sees("15.9万")) << "Beijing's price for the 2025 model";
    ASSERT_TRUE(driver->tap(" 全部 "));
    EXPECT_EQ(screen->carInfoTab->numberOfRows(0), 3);
}

// The list runs 60 points past the end of its rows, for all models and for
// a year's, so that the last row can be scrolled clear of the compare
// button floating over the list's foot.
TEST_F(SeriesScreenTest, TheListRunsSixtyPointsPastItsLastRow) {
    openShowing();
    auto& tab = *screen->carInfoTab;
    // Finds where the last section really ends, taking the lower of the last row and the footer so
    // that it holds with or without a footer. An empty table gives a failed check and 0, and no
    // index of -1 is looked up. ASSERT cannot be used here, since the lambda returns a number.
    const auto rowsEnd = [&] {
        const int section = tab.numberOfSections() - 1;
        const int last = section < 0 ? -1 : tab.numberOfRows(section) - 1;
        EXPECT_GE(last, 0);
        if (last < 0) return 0.0;
        return std::max(tab.rectForRow(kit::IndexPath::forRow(last, section)).maxY(), tab.rectForFooter(section).maxY());
    };
    EXPECT_EQ(tab.contentSize().height, rowsEnd() + 60);
    // Measured again with a single row, because the list is reloaded for the year and the extra 60
    // points have to survive that.
    ASSERT_TRUE(driver->tap("2025款"));
    ASSERT_EQ(tab.numberOfRows(0), 1);
    EXPECT_EQ(tab.contentSize().height, rowsEnd() + 60);
}

TEST_F(SeriesScreenTest, AShorterLaterReplyOrAServerErrorNeverReadsPastWhatIsShown) {
    openShowing();
    ASSERT_TRUE(driver->tap("2025款"));
    // The error is scripted after the screen has shown a good reply and a year was chosen, so
    // there is something to lose.
    backend().script(kSeriesOp, kit::Value{{"result", {{"status", -1}, {"reason", "busy"}}}});
    ASSERT_TRUE(driver->tap(screen->locationBtn));
    driver->advance(0.5);  // the city panel slides in
    ASSERT_TRUE(driver->tap("北京"));
    driver->advance(0.5);  // its cities slide in
    ASSERT_TRUE(driver->tap(screen->cityTable->cellForRow(kit::IndexPath::forRow(0, 0))));
    // The helper for waiting is not enough of a check here, as it is content with the old series.
    // What matters is that the error reply was handled and the three tabs and the one row stayed.
    ASSERT_TRUE(driver->waitUntil([&] { return seriesRequests().size() == 2; }));
    ASSERT_TRUE(testsupport::repliesHandled());
    EXPECT_EQ(screen->series->yearArr.size(), 3u) << "the error kept what was shown";
    EXPECT_EQ(screen->carInfoTab->numberOfRows(0), 1);
    driver->advance(5);

    // This reply has one year group where the earlier one had two, so the chosen 2025款 tab has
    // nothing left to point at.
    backend().script(kSeriesOp, kit::Value{{"result", {{"status", 1}}},
                                           {"datas", {{"seriesName", "澜岳 S5"},
                                                      {"yearOfModels", kit::Value::array({kit::Value{
                                                           {"yearOfModel", "2026款"},
                                                           {"models", kit::Value::array({kit::Value{
                                                                          {"id", 30011}, {"name", "澜岳 S5 单款"},
                                                                          {"price", "11.98万"}}})}}})}}}});
    ASSERT_TRUE(driver->tap(screen->locationBtn));
    driver->advance(0.5);  // the city panel slides in
    ASSERT_TRUE(driver->tap("上海"));
    driver->settle();
    ASSERT_TRUE(driver->tap(screen->cityTable->cellForRow(kit::IndexPath::forRow(0, 0))));
    ASSERT_TRUE(driver->waitUntil([&] { return seriesRequests().size() == 3; }));
    // Waits for the tabs, 全部 and 2026款, and not just the request, which is counted before its
    // reply reaches the screen.
    ASSERT_TRUE(driver->waitUntil([&] { return screen->series->yearArr.size() == 2; }));
    driver->settle();
    // With its year gone the screen goes back to listing all models, and does not use the old
    // index on the shorter list.
    EXPECT_TRUE(screen->is_loadAll);
    EXPECT_EQ(screen->carInfoTab->numberOfRows(0), 1);
    // The row's title is 澜岳 S5 单款 without the leading series name.
    EXPECT_TRUE(driver->sees("单款"));
    // The scripted model has a guide price but no deal price, and the row says so.
    EXPECT_TRUE(driver->sees("暂无底价"));
}

// A minimal record for the compare list, with ids such as 1 to 3 that do not clash with the back
// end's 30011.
kit::Value storedModel(int id) { return kit::Value{{"id", id}, {"name", "m" + std::to_string(id)}}; }

TEST_F(SeriesScreenTest, TheCompareListTakesFiveDistinctModels) {
    // Written before the screen opens, so the count on the button must come from storage and start
    // at 3.
    CompareData::writeCompareListData(kit::Value::array({storedModel(1), storedModel(2), storedModel(3)}));
    openShowing();
    EXPECT_EQ(screen->compareView->pkNumberLab->text(), "3");
    ASSERT_TRUE(driver->tap(row(0)->compareBtn));
    EXPECT_EQ(row(0)->compareBtn->currentTitle(), "已加入");
    EXPECT_EQ(screen->compareView->pkNumberLab->text(), "4");
    // The second tap meets an id that is already listed, so the count stays at 4 and no toast is
    // shown.
    ASSERT_TRUE(driver->tap(row(0)->compareBtn));
    EXPECT_EQ(CompareData::getCompareListData().size(), 4u) << "a duplicate is ignored";
    EXPECT_TRUE(kit::Toast::history().empty());
    ASSERT_TRUE(driver->tap(row(1)->compareBtn));
    EXPECT_EQ(screen->compareView->pkNumberLab->text(), "5");
    const kit::Value list = CompareData::getCompareListData();
    // New models are added at the end: the three stored ones hold 0 to 2, so the first tapped
    // model is at 3.
    EXPECT_EQ(list.at(3)["id"].intValue(), 30011);
    EXPECT_EQ(list.at(3)["volumn"].stringValue(), "1.5L") << "the whole record is kept";

    ASSERT_TRUE(driver->tap("2025款"));
    // The sixth model is refused. The list stays at five, and the button must keep its invitation,
    // or the row would claim a model that was never stored.
    ASSERT_TRUE(driver->tap(row(0)->compareBtn));
    EXPECT_EQ(kit::Toast::history(), std::vector<std::string>{"最多同时对比5个车型"});
    testsupport::expectToast(*driver, "最多同时对比5个车型", 55, 3);
    EXPECT_EQ(CompareData::getCompareListData().size(), 5u);
    EXPECT_EQ(row(0)->compareBtn->currentTitle(), " 加入对比");
}

TEST_F(SeriesScreenTest, TheCountOnTheCompareButtonCanBeRead) {
    useAssets();
    CompareData::writeCompareListData(kit::Value::array({storedModel(1), storedModel(2), storedModel(3)}));
    openShowing();
    driver->settle();
    // Checked on pixels, since a label with the right text can still be unreadable against the
    // artwork behind it.
    auto shot = kit::render::renderWindow(*driver->window(), 2);
    ASSERT_TRUE(shot);
    // Saves the picture for a person to look at only when the variable names a folder; the checks
    // are the same either way.
    if (const char* dir = std::getenv("VANTREL_PICTURES")) kit::render::writePng(*shot, std::string(dir) + "/series_pk.png");
    // The orange "3" on the light area the artwork keeps under the count.
    const kit::Rect count = screen->compareView->pkNumberLab->frameInWindow();
    // Both counts are needed: without enough near-white pixels the ground is wrong, and without
    // enough orange ones no digit is drawn on it.
    EXPECT_GT(testsupport::countLike(*shot, count, {255, 255, 255}, 30), 40);
    EXPECT_GT(testsupport::countLike(*shot, count, {255, 132, 0}, 40), 15);
}

TEST_F(SeriesScreenTest, CollectingTheSeriesSendsOneRequestForADoubleTap) {
    Users::updateSignInRecord(kit::Value{{"user_info", {{"uid", "501"}}}});
    openShowing();
    // Holding the collect reply keeps the first request open, so the second tap falls while the
    // outcome is still unknown.
    backend().injectFault({"vantrel_cardata", 4, 1}, backend::Fault{backend::Fault::Kind::Hold}, backend::Times::Once);
    ASSERT_TRUE(driver->tap(screen->collectBtn));
    ASSERT_TRUE(driver->tap(screen->collectBtn));
    ASSERT_TRUE(driver->waitUntil([&] { return backend().heldCount() == 1; }));
    backend().releaseHeld();
    ASSERT_TRUE(driver->waitUntil([&] { return screen->collectBtn->isSelected(); }));
    ASSERT_TRUE(testsupport::repliesHandled());
    // The double tap must neither collect twice nor undo itself, so one request is counted after
    // the held reply was let go and applied.
    EXPECT_EQ(requestsOf(4, 1), 1);
    EXPECT_TRUE(CollectionData::hasCollectSeriesCar("2001"));
    EXPECT_EQ(kit::Toast::history().back(), "收藏成功");

    // With the first reply applied, a tap now means the opposite. The removal names its series in
    // an array of text ids, while the price request sends a single number.
    ASSERT_TRUE(driver->tap(screen->collectBtn));
    ASSERT_TRUE(driver->waitUntil([&] { return !screen->collectBtn->isSelected(); }));
    EXPECT_EQ(backend().requests().back().data["biz_ids"], kit::Value::array({"2001"}));
    EXPECT_FALSE(CollectionData::hasCollectSeriesCar("2001"));
}

// The collect toast stands low, under the model list's rows, for a second.
TEST_F(SeriesScreenTest, TheCollectToastStandsLowForASecond) {
    useAssets();
    Users::updateSignInRecord(kit::Value{{"user_info", {{"uid", "501"}}}});
    openShowing();
    ASSERT_TRUE(driver->tap(screen->collectBtn));
    // The picture is taken while the toast is up, so the test waits for it first.
    ASSERT_TRUE(driver->waitUntil([&] { return kit::Toast::current() != nullptr; }));
    driver->settle();
    auto shot = kit::render::renderWindow(*driver->window(), 2);
    ASSERT_TRUE(shot);
    if (const char* dir = std::getenv("VANTREL_PICTURES")) {
        kit::render::writePng(*shot, std::string(dir) + "/series_collect_toast.png");
    }
    testsupport::expectToast(*driver, "收藏成功", 15, 1);
}

TEST_F(SeriesScreenTest, AClosedClubInvitesOpeningAndTheRowsOpenTheirScreens) {
    // One model with a price range, a deal price of 0 and an empty volume, so that the cost screen
    // can be checked to receive the record unchanged.
    kit::Value reply = kit::Value{{"result", {{"status", 1}}},
                                  {"datas", {{"seriesName", "澜岳 S5"},
                                             {"carClub", {{"status", 0}, {"id", 2001}, {"name", "澜岳S5车友会"}}},
                                             {"yearOfModels", kit::Value::array({kit::Value{
                                                  {"yearOfModel", "2026款"},
                                                  {"models", kit::Value::array({kit::Value{
                                                                 {"id", 30011}, {"name", "澜岳 S5 单款"},
                                                                 {"price", "10.5万~11.98万"},
                                                                 {"dealPrice", 0}, {"volumn", ""}}})}}})}}}};
    backend().script(kSeriesOp, reply);
    // Registered before the taps below, which open other screens by their route.
    registerCarScreens();
    openShowing();
    EXPECT_TRUE(driver->sees("车友会(点我开通)"));
    // The price is a control of its own within the row. Tapping it opens the costs, while
    // selecting the row, further down, opens the model's details.
    ASSERT_TRUE(driver->tap(row(0)->carPrice));
    driver->settle();
    auto cost = std::dynamic_pointer_cast<RoutedScreen>(nav->topViewController());
    ASSERT_TRUE(cost);
    EXPECT_EQ(cost->target, "landedCost");
    // The row as the series data gave it: the cost screen reads its prices from it.
    EXPECT_EQ(cost->data["carDic"]["price"].stringValue(), "10.5万~11.98万");
    EXPECT_EQ(cost->data["carDic"]["id"].intValue(), 30011);
    ASSERT_TRUE(driver->back());
    driver->settle();
    ASSERT_TRUE(driver->selectRow(screen->carInfoTab, kit::IndexPath::forRow(0, 0)));
    driver->settle();
    EXPECT_EQ(nav->topViewController()->className(), "StyleInfoViewController");
}

TEST_F(SeriesScreenTest, AClubWhoseStatusIsNotOneIsStillToBeOpened) {
    // The zones' club panel files a club as open only at status 1; the series screen agrees.
    Users::updateSignInRecord(kit::Value{{"user_info", {{"uid", "501"}}}});
    registerCarScreens();
    // Status 2 is neither closed (0) nor open (1), so the test fails if the screen merely checks
    // for a value other than 0. The empty list of years still counts as a series, which lets the
    // opening helper finish.
    backend().script(kSeriesOp, kit::Value{{"result", {{"status", 1}}},
                                           {"datas", {{"seriesName", "澜岳 S5"},
                                                      {"carClub", {{"status", 2}, {"id", 2001}, {"ptid", 501},
                                                                   {"name", "澜岳S5"}, {"max", 100}}},
                                                      {"yearOfModels", kit::Value::array()}}}});
    openShowing();
    EXPECT_TRUE(driver->sees("车友会(点我开通)"));
    ASSERT_TRUE(driver->tap(screen->clubBtn));
    auto opened = std::dynamic_pointer_cast<RoutedScreen>(nav->topViewController());
    ASSERT_TRUE(opened);
    // The button leads to the screen for opening a club, and the club's limit of 100 is handed on
    // from the scripted reply.
    EXPECT_EQ(opened->target, "plateCheer");
    EXPECT_EQ(opened->data["carId"], kit::Value(2001));
    EXPECT_EQ(opened->data["max"], kit::Value(100));
}

}  // namespace series_screen
}  // namespace client
