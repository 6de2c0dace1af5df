/*
 * Drives the car tab by taps, finger drags and recognizer drags, and checks what it shows and what
 * it sends to the back end. The fixture builds a screen, a navigation controller around it and a
 * driver for both, which the tests share as members. The tab is a pager with the conditions first
 * and the brands second, and a series panel slides over the brand page. A special reply has to be
 * arranged before the tap that asks for it. Replies come asynchronously, so a test waits for a
 * visible change, or for the replies to be handled where nothing should change.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "backend/server/handlers/CarCatalogue.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/render/Render.h"
#include "kit/testing/Driver.h"
#include "kit/ui/NavigationController.h"
#include "src/cars/CarConditionView.h"
#include "src/cars/CarViewController.h"
#include "src/session/CarListCache.h"
#include "src/session/CompareData.h"
#include "src/ui/BrandCarInfoCell.h"
#include "src/ui/RoutedScreen.h"
#include "tests/src/support/ClientTest.h"
#include "tests/src/support/RepliesHandled.h"

namespace client {
namespace {

constexpr double kW = 375;

class CarTabTest : public testsupport::ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        open();
    }
    // Also called by a test after useAssets, to build the screen again with pictures. The driver
    // goes first, since it was made on the old navigation controller.
    void open() {
        driver.reset();
        screen = std::make_shared<CarViewController>();
        nav = std::make_shared<kit::NavigationController>(screen);
        driver = std::make_unique<kit::testing::Driver>(nav);
    }
    void TearDown() override {
        driver.reset();
        nav.reset();
        screen.reset();
        ClientTest::TearDown();
    }

    // Opens the brand page and waits for the brands.
    void openBrandPage() {
        ASSERT_TRUE(driver->tap("品牌选车"));
        ASSERT_TRUE(driver->waitUntil([&] { return !screen->brands.indexArr.empty(); }));
        driver->settle();
    }
    kit::TableView& brandTable() { return *screen->carTableView->tableView; }
    // The row of the brand with this name.
    kit::IndexPath brandRow(const std::string& name) {
        const kit::Value& sections = screen->brands.carBrandListArr;
        for (std::size_t s = 0; s < sections.size(); ++s)
            for (std::size_t r = 0; r < sections.at(s).size(); ++r)
                if (sections.at(s).at(r)["name"].str() == name) return kit::IndexPath::forRow(int(r), int(s));
        ADD_FAILURE() << "no brand " << name;
        return {};
    }
    bool tapBrand(const std::string& name) {
        const bool ok = driver->selectRow(screen->carTableView->tableView, brandRow(name));
        if (!ok) ADD_FAILURE() << driver->lastError();
        return ok;
    }
    std::size_t seriesRequests() {
        std::size_t n = 0;
        // The comparison is added as 0 or 1, so n counts the requests with funid 1 and op type 2,
        // the pair for a brand's series; the brand list is op type 1.
        for (const auto& r : backend().requests()) n += r.funid == 1 && r.opType() == 2;
        return n;
    }
    bool waitForMakers(const std::vector<std::string>& makers) {
        // Compares the whole list in order, so makers left from an earlier brand don't end the
        // wait.
        return driver->waitUntil([&] { return screen->carManufacturerArr == makers; });
    }
    kit::PanGestureRecognizer& panelPan() {
        for (const auto& g : screen->rightTableView->gestureRecognizers())
            if (auto pan = std::dynamic_pointer_cast<kit::PanGestureRecognizer>(g)) return *pan;
        // A reference can't be null, so a missing recognizer is thrown; googletest reports the
        // exception as a failure of the test.
        throw std::runtime_error("no pan on the panel");
    }
    double panelX() { return screen->rightTableView->frame().x; }

    std::shared_ptr<CarViewController> screen;
    std::shared_ptr<kit::NavigationController> nav;
    std::unique_ptr<kit::testing::Driver> driver;
};

TEST_F(CarTabTest, OpensOnTheConditionPageAndTheSegmentSwitchesPages) {
    EXPECT_EQ(screen->rootScroll->contentOffset().x, 0);
    EXPECT_TRUE(driver->sees("条件选车"));
    openBrandPage();
    EXPECT_EQ(screen->rootScroll->contentOffset().x, kW);
    EXPECT_FLOAT_EQ(screen->segment->progress(), 1);
    EXPECT_TRUE(driver->sees("安途"));
    EXPECT_EQ(screen->brands.indexArr.front(), "A");

    ASSERT_TRUE(driver->tap("条件选车"));
    EXPECT_EQ(screen->rootScroll->contentOffset().x, 0) << "at once, not animated";
    EXPECT_FLOAT_EQ(screen->segment->progress(), 0);

    // The segment follows the raw offset: 187.5 / 375 = 0.5, halfway between the pages.
    screen->rootScroll->setContentOffset({kW / 2, 0});
    EXPECT_FLOAT_EQ(screen->segment->progress(), 0.5f);
}

TEST_F(CarTabTest, ALetterJumpsTheBrandIndexAndHoldsThePager) {
    openBrandPage();
    auto& strip = *screen->carTableView->tableViewIndex;
    std::shared_ptr<kit::Label> letterX;
    for (const auto& label : strip.letterLabels())
        if (label->text() == "J") letterX = label;
    ASSERT_TRUE(letterX);
    ASSERT_TRUE(driver->tap(letterX));
    int section = 0;
    while (screen->brands.indexArr[std::size_t(section)] != "J") ++section;
    EXPECT_EQ(brandTable().contentOffset().y, brandTable().rectForHeader(section).y);

    // The delegate is called directly, as the strip would on a touch. Began locks the pager and
    // End must unlock it, or the pages could no longer be swiped.
    strip.tableViewIndexDelegate()->tableViewIndexTouchesBegan(strip);
    EXPECT_FALSE(screen->rootScroll->scrollEnabled) << "a swipe along the strip must not turn the page";
    strip.tableViewIndexDelegate()->tableViewIndexTouchesEnd(strip);
    EXPECT_TRUE(screen->rootScroll->scrollEnabled);
}

TEST_F(CarTabTest, ABrandTapSlidesItsSeriesInGroupedByMaker) {
    openBrandPage();
    EXPECT_TRUE(screen->rightTableView->hidden);
    // A maker the service lists without series (the stand-in lists none).
    kit::Value groups;
    // Starts from the catalogue's own groups for brand 104 and adds one firm with an empty series
    // list, so sections 0 and 1 are ordinary and section 2 is the edge case.
    backend().withStore([&](backend::Store& store) { groups = backend::CarCatalogue(store).groupsOfBrand(104); });
    groups.push(kit::Value{{"firm", "赤骁商用"}, {"serieses", kit::Value::array()}});
    backend().script(backend::Operation("vantrel_cardata", 1, 2),
                     kit::Value{{"result", {{"status", 1}, {"reason", ""}}}, {"datas", groups}});
    ASSERT_TRUE(tapBrand("赤骁"));
    // Checked before waiting for the reply: the panel opens on the tap, and its series fill in
    // later.
    EXPECT_FALSE(screen->rightTableView->hidden);
    EXPECT_EQ(panelX(), 60);
    ASSERT_TRUE(waitForMakers({"赤骁汽车", "赤骁新能源", "赤骁商用"}));
    EXPECT_EQ(backend().requests().back().data["biz_id"], kit::Value(104));
    driver->settle();
    EXPECT_TRUE(screen->notCarView->hidden);
    EXPECT_EQ(screen->rightTableView->numberOfRows(2), 0) << "a maker without series is a header alone";
    EXPECT_TRUE(driver->sees("赤骁 C6"));
    // The range runs from its cheapest model to its dearest.
    EXPECT_TRUE(driver->sees("8.98-16.99万"));
    EXPECT_TRUE(driver->sees("赤骁新能源"));

    // A series opens the series screen with its name, price and id, once
    // the panel has slid in under the finger.
    driver->advance(0.5);
    // Section 1, row 0 is the first series of the second maker, 赤骁新能源, the same entry as
    // carInfoArr.at(1).at(0), whose id is compared as text below.
    ASSERT_TRUE(driver->selectRow(screen->rightTableView, kit::IndexPath::forRow(0, 1))) << driver->lastError();
    auto opened = std::dynamic_pointer_cast<RoutedScreen>(nav->topViewController());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->target, "carSeries");
    EXPECT_EQ(opened->data["seriesName"], kit::Value("赤骁 EV 闪电"));
    EXPECT_EQ(opened->data["seriesPrice"], kit::Value("11.99-14.99万"));
    EXPECT_EQ(opened->data["seriesId"].str(), std::to_string(screen->carInfoArr.at(1).at(0)["id"].intValue()));
}

TEST_F(CarTabTest, OnlyABrandWithoutSeriesShowsThePlaceholder) {
    openBrandPage();
    ASSERT_TRUE(tapBrand("启程"));
    ASSERT_TRUE(driver->waitUntil([&] { return seriesRequests() == 1 && !screen->rightTableView->hidden; }));
    // The request alone doesn't bring up the hint: the reply has to be handled and laid out first,
    // so each try settles before looking.
    ASSERT_TRUE(driver->waitUntil([&] {
        driver->settle();
        return !screen->notCarView->hidden;
    }));
    EXPECT_TRUE(driver->sees("暂无车系"));

    ASSERT_TRUE(tapBrand("云岚"));
    ASSERT_TRUE(waitForMakers({"云岚汽车"}));
    driver->settle();
    EXPECT_TRUE(screen->notCarView->hidden);
    EXPECT_FALSE(driver->sees("暂无车系"));
}

TEST_F(CarTabTest, AnEarlierBrandsLateReplyNeverCoversTheLaterBrand) {
    openBrandPage();
    // Only the first series request is held, so 德川 waits while 白鹭, asked for later, is answered at
    // once. Releasing after 白鹭 is listed makes the older reply arrive last.
    backend().injectFault({"vantrel_cardata", 1, 2}, backend::Fault{backend::Fault::Kind::Hold}, backend::Times::Once);
    ASSERT_TRUE(tapBrand("德川"));
    ASSERT_TRUE(driver->waitUntil([&] { return backend().heldCount() == 1; }));
    ASSERT_TRUE(tapBrand("白鹭"));
    ASSERT_TRUE(waitForMakers({"白鹭汽车"}));
    backend().releaseHeld();
    ASSERT_TRUE(driver->waitUntil([&] { return backend().heldCount() == 0; }));
    // A heldCount of 0 only means the reply has left the back end. Without waiting for the client
    // to handle it, the check below could pass before the late reply had its chance to replace the
    // list.
    ASSERT_TRUE(testsupport::repliesHandled());
    EXPECT_EQ(screen->carManufacturerArr, std::vector<std::string>{"白鹭汽车"});
    driver->settle();
    EXPECT_TRUE(driver->sees("白鹭 S3"));
    EXPECT_FALSE(driver->sees("德川 D4"));
}

TEST_F(CarTabTest, AFailedSeriesRequestKeepsThePreviousBrandsSeries) {
    openBrandPage();
    ASSERT_TRUE(tapBrand("云岚"));
    ASSERT_TRUE(waitForMakers({"云岚汽车"}));
    // Set after 云岚 has loaded, so only the second request fails. A list that is kept gives no
    // change to wait for, so the test waits on the request count and then on the replies being
    // handled.
    backend().injectFault({"vantrel_cardata", 1, 2}, backend::Fault{backend::Fault::Kind::Http500});
    ASSERT_TRUE(tapBrand("威远"));
    ASSERT_TRUE(driver->waitUntil([&] { return seriesRequests() == 2; }));
    ASSERT_TRUE(testsupport::repliesHandled());
    EXPECT_EQ(screen->carManufacturerArr, std::vector<std::string>{"云岚汽车"});
}

TEST_F(CarTabTest, ThePanelFollowsAHorizontalDragAndHidesPastEightyPoints) {
    openBrandPage();
    ASSERT_TRUE(tapBrand("云岚"));
    ASSERT_TRUE(waitForMakers({"云岚汽车"}));
    auto& pan = panelPan();

    ASSERT_TRUE(pan.drag({100, 200}, {79, 3}, 4));
    EXPECT_EQ(panelX(), 60) << "one point short: back to its place";
    EXPECT_FALSE(screen->rightTableView->hidden);

    // 40 to the left would give 60 - 40 = 20; the panel stops at 60.
    ASSERT_TRUE(pan.drag({100, 200}, {-40, 0}, 4));
    EXPECT_EQ(panelX(), 60) << "never further left than its place";

    // Exactly 80 is enough. The frame takes its end value, 375 + 10 = 385, at once, while hidden
    // is set only when the slide has run, so the two are checked on either side of the clock step.
    ASSERT_TRUE(pan.drag({100, 200}, {80, 0}, 5));
    EXPECT_EQ(panelX(), kW + 10);
    EXPECT_FALSE(screen->rightTableView->hidden) << "until the slide ends";
    driver->advance(0.3);
    EXPECT_TRUE(screen->rightTableView->hidden);
}

TEST_F(CarTabTest, AMostlyVerticalDragDoesNotMoveThePanel) {
    openBrandPage();
    ASSERT_TRUE(tapBrand("云岚"));
    ASSERT_TRUE(waitForMakers({"云岚汽车"}));
    // 200 up against 60 across: drag returns false because the recognizer doesn't take up the
    // gesture, and the panel keeps its place.
    EXPECT_FALSE(panelPan().drag({100, 200}, {60, -200}, 4));
    EXPECT_EQ(panelX(), 60);
}

// Fingers on the window: the drag goes to the deepest view that takes it.
TEST_F(CarTabTest, APriceThumbFollowsAFingerInsideThePager) {
    // Drawn with the app's pictures, to be looked at mid-drag.
    useAssets();
    open();
    auto slider = screen->conditionView->slider;
    // The distance between two marks, and one mark is worth 5万. The upper thumb starts at 15, so
    // two marks to the right give 15 + 2 × 5 = 25; the lower one goes from 10 to 5 with one mark
    // to the left.
    const double mark = slider->margin();
    const double startX = slider->maxSlider->center().x;
    auto at = driver->fingerPoint(slider->maxSlider);
    ASSERT_TRUE(at) << driver->lastError();
    ASSERT_TRUE(driver->fingerDown(*at));
    ASSERT_TRUE(driver->fingerMove({mark, 0}));
    ASSERT_TRUE(driver->fingerMove({mark, 0}));
    // Mid-drag: the thumb is under the finger with the bubble over it.
    EXPECT_DOUBLE_EQ(slider->maxSlider->center().x, startX + 2 * mark);
    EXPECT_FALSE(slider->magnifier->hidden);
    EXPECT_EQ(screen->rootScroll->contentOffset().x, 0) << "the pager stays on the condition page";
    EXPECT_EQ(screen->conditionView->priceNumLab->text(), "10万-25万");
    if (const char* dir = std::getenv("VANTREL_PICTURES")) {
        if (auto shot = kit::render::renderWindow(*driver->window(), 2)) {
            kit::render::writePng(*shot, std::string(dir) + "/price_thumb_mid_drag.png");
        }
    }
    ASSERT_TRUE(driver->fingerLift());
    EXPECT_TRUE(slider->magnifier->hidden);
    EXPECT_EQ(screen->conditionView->priceNumLab->text(), "10万-25万");
    ASSERT_TRUE(driver->slide(slider->minSlider, -mark)) << driver->lastError();
    EXPECT_EQ(screen->conditionView->priceNumLab->text(), "5万-25万");
    EXPECT_EQ(screen->rootScroll->contentOffset().x, 0);
    EXPECT_TRUE(slider->magnifier->hidden) << "the bubble goes with the finger";
    // The search goes out asynchronously and an earlier range may have been asked for too, so the
    // whole request log is scanned until 5 to 25 turns up.
    EXPECT_TRUE(driver->waitUntil([&] {
        for (const auto& r : backend().requests()) {
            const auto& conds = r.data["conds"];
            if (r.funid == 2 && r.opType() == 2 && conds["minPrice"].doubleValue() == 5 &&
                conds["maxPrice"].doubleValue() == 25)
                return true;
        }
        return false;
    }));
}

TEST_F(CarTabTest, TheSeriesPanelFollowsAFingerAndClosesPastItsThreshold) {
    openBrandPage();
    ASSERT_TRUE(tapBrand("云岚"));
    ASSERT_TRUE(waitForMakers({"云岚汽车"}));
    // The panel slides in before a finger lands on it.
    driver->advance(0.5);
    auto at = driver->fingerPoint(screen->rightTableView);
    ASSERT_TRUE(at) << driver->lastError();

    // Short of the threshold it follows, then slides back.
    ASSERT_TRUE(driver->fingerDown(*at));
    // Two moves of 30 put the panel at 60 + 30 + 30 = 120. That is 60 points of travel, short of
    // 80, so lifting sends it back.
    ASSERT_TRUE(driver->fingerMove({30, 0}));
    ASSERT_TRUE(driver->fingerMove({30, 0}));
    EXPECT_EQ(panelX(), 120) << "the panel is under the finger";
    EXPECT_EQ(screen->rootScroll->contentOffset().x, kW) << "the pager stays on the brand page";
    ASSERT_TRUE(driver->fingerLift());
    EXPECT_EQ(panelX(), 60);
    driver->advance(0.5);

    ASSERT_TRUE(driver->dragFingerAt(*at, {120, 0})) << driver->lastError();
    EXPECT_EQ(panelX(), kW + 10);
    EXPECT_EQ(screen->rootScroll->contentOffset().x, kW);
    driver->advance(0.3);
    EXPECT_TRUE(screen->rightTableView->hidden);
}

TEST_F(CarTabTest, ADragOnThePagerOutsideThumbsAndPanelTurnsThePage) {
    // The drag starts on the price label, where neither thumb nor panel takes it. 250 of 375
    // points is more than half a page, so the pager comes to rest on the second page, and the
    // range stays 10万-15万.
    ASSERT_TRUE(driver->dragFinger(screen->conditionView->priceNumLab, {-250, 0})) << driver->lastError();
    driver->advance(0.5);
    EXPECT_EQ(screen->rootScroll->contentOffset().x, kW);
    EXPECT_EQ(screen->conditionView->priceNumLab->text(), "10万-15万");
}

TEST_F(CarTabTest, HideViewSlidesThePanelOut) {
    openBrandPage();
    ASSERT_TRUE(tapBrand("云岚"));
    kit::NotificationCenter::defaultCenter().post("HideView");
    driver->advance(0.3);
    EXPECT_TRUE(screen->rightTableView->hidden);
    EXPECT_EQ(panelX(), kW + 10);
}

TEST_F(CarTabTest, TheCompareButtonCountsTheStoredListAndOpensTheCompareList) {
    EXPECT_EQ(screen->compareView->pkNumberLab->text(), "0");
    // Written while the label still shows 0. The label is read again only after returning from the
    // compare list, because the recount happens as the screen reappears.
    CompareData::writeCompareListData(kit::Value::array({kit::Value{{"id", 1}}, kit::Value{{"id", 2}}}));
    ASSERT_TRUE(driver->tap(screen->compareView->imgView));
    auto opened = std::dynamic_pointer_cast<RoutedScreen>(nav->topViewController());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->target, "compareList");
    ASSERT_TRUE(driver->back());
    EXPECT_EQ(screen->compareView->pkNumberLab->text(), "2") << "counted again on the way back";
}

TEST_F(CarTabTest, TheSearchButtonOpensCarSeriesSearch) {
    ASSERT_TRUE(driver->tap(kit::testing::Query::identifier("car_search")));
    auto opened = std::dynamic_pointer_cast<RoutedScreen>(nav->topViewController());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->target, "search");
    EXPECT_EQ(opened->data["searchType"], kit::Value(3));
}

TEST_F(CarTabTest, NoNetworkShowsTheRetryViewAndOneTapLoadsAgain) {
    backend().injectFault({"vantrel_cardata", 1, 1}, backend::Fault{backend::Fault::Kind::Http500}, backend::Times::Always);
    ASSERT_TRUE(driver->tap("品牌选车"));
    ASSERT_TRUE(driver->waitUntil([&] { return screen->noNetworkView && !screen->noNetworkView->hidden; }));
    EXPECT_TRUE(driver->sees("当前网络不可用，请检查"));
    EXPECT_TRUE(driver->sees("点击刷新"));
    auto brandLoads = [&] {
        std::size_t n = 0;
        for (const auto& r : backend().requests()) n += r.funid == 1 && r.opType() == 1;
        return n;
    };
    // Load 1 came from opening the page, so the two failing taps bring the count to 2 and 3.
    for (std::size_t i = 2; i <= 3; ++i) {
        ASSERT_TRUE(driver->tap("当前网络不可用，请检查"));
        ASSERT_TRUE(driver->waitUntil([&] { return brandLoads() == i; }));
        ASSERT_TRUE(testsupport::repliesHandled());
        EXPECT_FALSE(screen->noNetworkView->hidden);
    }
    backend().clearScripts();
    // With the log emptied, the count below covers this last tap only. If each of the three
    // failures had added a tap handler, it would show up here as several loads instead of one.
    backend().clearRequests();
    ASSERT_TRUE(driver->tap("当前网络不可用，请检查"));
    ASSERT_TRUE(driver->waitUntil([&] { return !screen->brands.indexArr.empty(); }));
    EXPECT_TRUE(screen->noNetworkView->hidden);
    std::size_t loads = 0;
    for (const auto& r : backend().requests()) loads += r.funid == 1;
    EXPECT_EQ(loads, 1u) << "one tap, one load";
}

}  // namespace
}  // namespace client
