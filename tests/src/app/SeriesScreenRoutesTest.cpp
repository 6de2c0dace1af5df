// The series screen opening the screens of the comparison tools and its own
// pictures, as a person taps them: the parameters of every model of the
// series, the landed cost of one model, and the pictures full-screen; and
// its list coming back from such a screen as it was left.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kit/services/LocationServices.h"
#include "kit/testing/Driver.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"
#include "src/cars/CarInfoCell.h"
#include "src/cars/CarInfoViewController.h"
#include "src/cars/CarScreens.h"
#include "src/compare/AskPriceViewController.h"
#include "src/compare/CarCompareController.h"
#include "src/compare/CompareScreens.h"
#include "src/ui/DisplayImageView.h"
#include "src/ui/ScreenRouter.h"
#include "tests/src/support/ClientTest.h"
#include "tests/src/support/RepliesHandled.h"

namespace client {
namespace series_routes {

// Opens the series screen against the test backend and follows a person's taps to the parameter
// table, the landed cost and the full-screen pictures, then checks the list after a return. A
// shared fixture registers the screens and places the device in a city; each derived fixture
// builds its own screen, navigation and driver, and then calls showSeries(). That call must come
// last, since it steps the visible screen through area list, location and series reply. One
// fixture creates the screen directly, the other goes through the router.
const kit::Coordinate kShenzhen{22.54, 114.06};

// The series screen located in 深圳, once its series reply is on screen.
class SeriesScreenFixture : public testsupport::ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        registerCarScreens();
        registerCompareScreens();
        auto& places = kit::LocationServices::shared();
        places.setPosition(kShenzhen);
        places.placeCity(kShenzhen, "深圳市");
    }
    // Lets go of the driver first, then the navigation and the screen, so that the interface is
    // released before the base class tears down what lies beneath it.
    void TearDown() override {
        driver.reset();
        nav.reset();
        screen.reset();
        ClientTest::TearDown();
    }
    // Needs screen and driver to be set. The order matters: the area list is awaited before the
    // location is answered, and the city lookup is answered before the series is awaited. A failed
    // step ends only this function, not the SetUp that called it.
    void showSeries() {
        auto& places = kit::LocationServices::shared();
        ASSERT_TRUE(screen);
        ASSERT_TRUE(driver->waitUntil([&] { return screen->city.hasAreaList(); }));
        // answerLocation is tried repeatedly until it reports success, which allows for a screen
        // that has not yet asked for its position.
        ASSERT_TRUE(driver->waitUntil([&] { return places.answerLocation(); }));
        places.answerGeocodes();
        ASSERT_TRUE(driver->waitUntil([&] { return screen->series.has_value(); }));
        ASSERT_TRUE(testsupport::repliesHandled());
        driver->settle();
    }

    std::shared_ptr<CarInfoViewController> screen;
    std::shared_ptr<kit::NavigationController> nav;
    std::unique_ptr<kit::testing::Driver> driver;
};

class SeriesScreenRoutesTest : public SeriesScreenFixture {
protected:
    void SetUp() override {
        SeriesScreenFixture::SetUp();
        screen = std::make_shared<CarInfoViewController>();
        // The id and name are set before the screen enters a navigation controller, so they are in
        // place when it is first shown.
        screen->carID = "2001";
        screen->car_seriesNameStr = "澜岳 S5";
        nav = std::make_shared<kit::NavigationController>(screen);
        driver = std::make_unique<kit::testing::Driver>(nav);
        showSeries();
    }
    std::shared_ptr<CarInfoCell> row(int index) {
        return std::dynamic_pointer_cast<CarInfoCell>(screen->carInfoTab->cellForRow(kit::IndexPath::forRow(index, 0)));
    }
    // Looks only at the window's direct subviews, where the full-screen viewer is placed. A null
    // result means that it is closed, which the picture test relies on after its last tap.
    std::shared_ptr<DisplayImageView> viewer() {
        for (auto& v : driver->window()->subviews()) {
            if (auto shown = std::dynamic_pointer_cast<DisplayImageView>(v)) return shown;
        }
        return nullptr;
    }
};

TEST_F(SeriesScreenRoutesTest, TheParametersCompareEveryModelOfTheSeries) {
    ASSERT_TRUE(driver->tap("参数详情")) << driver->lastError();
    auto table = std::dynamic_pointer_cast<CarCompareController>(nav->topViewController());
    ASSERT_TRUE(table);
    // The table's backView stays hidden until there is something to show, so its appearance marks
    // the end of loading.
    ASSERT_TRUE(driver->waitUntil([&] { return !table->backView->hidden; }));
    driver->settle();
    // The newest request is the one the table sent for the whole series: its biz_id is the series
    // id 2001, not the id of a single model.
    const auto asked = backend().requests().back();
    EXPECT_EQ(asked.funid, 3);
    EXPECT_EQ(asked.opType(), 5);
    EXPECT_EQ(asked.data["biz_id"].stringValue(), "2001");
    EXPECT_TRUE(driver->sees("澜岳 S5"));
    EXPECT_FALSE(driver->sees("车型对比"));
    EXPECT_FALSE(table->addCarsView()->collectBtn->userInteractionEnabled);
}

TEST_F(SeriesScreenRoutesTest, ALandedCostShowsTheGuidePriceOfItsRow) {
    ASSERT_TRUE(row(0));
    ASSERT_TRUE(driver->tap(row(0)->carPrice)) << driver->lastError();
    driver->settle();
    auto cost = std::dynamic_pointer_cast<AskPriceViewController>(nav->topViewController());
    ASSERT_TRUE(cost);
    EXPECT_EQ(cost->priceLab->text(), "指导价 12.98万");
    // 万 means ten thousand, so the label's 12.98万 must reach the calculation as 12.98 × 10,000 =
    // 129,800.
    EXPECT_DOUBLE_EQ(cost->carTotalPrice, 129800);
    EXPECT_EQ(cost->cardisplacement, "1.5");
}

TEST_F(SeriesScreenRoutesTest, ThePicturesOpenFullScreenAndTheStripFollowsOnClosing) {
    ASSERT_TRUE(screen->imgScrollView);
    auto first = screen->imgScrollView->viewWithTag(600);
    ASSERT_TRUE(first);
    ASSERT_TRUE(driver->tap(first)) << driver->lastError();
    auto shown = viewer();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->pageCount, 3);
    // Each drag to the left turns one page, so two of them go from page 0 to page 2, the last of
    // three.
    ASSERT_TRUE(driver->drag(shown->scroll, {-250, 0}));
    ASSERT_TRUE(driver->drag(shown->scroll, {-250, 0}));
    ASSERT_EQ(shown->imagePage, 2);
    ASSERT_TRUE(driver->waitUntil([&] { return shown->scroll->subviews().size() >= 3; }));
    driver->settle();

    ASSERT_TRUE(driver->tapAt({187, 333}));
    driver->advance(1);
    EXPECT_FALSE(viewer());
    // The strip behind has moved to the picture last viewed: page 2 at 375 points a page is an
    // offset of 750. The line below it moves by a third of the width for each picture, 2 × 125 =
    // 250.
    EXPECT_DOUBLE_EQ(screen->imgScrollView->contentOffset().x, 2 * 375);
    ASSERT_TRUE(screen->_lineView);
    EXPECT_DOUBLE_EQ(screen->_lineView->frame().x, 2 * 125);
}

// 赤骁 C6 opened from a list, as the car tab opens it: scrolled to its
// bottom, the last row's buttons lie clear of the floating compare button,
// and so they do again after a screen pushed from a row and back.
class SeriesListRoomTest : public SeriesScreenFixture {
protected:
    void SetUp() override {
        SeriesScreenFixture::SetUp();
        nav = std::make_shared<kit::NavigationController>(std::make_shared<kit::ViewController>());
        driver = std::make_unique<kit::testing::Driver>(nav);
        screen = std::dynamic_pointer_cast<CarInfoViewController>(ScreenRouter::push(
            *nav, "carSeries", "赤骁 C6", kit::Value{{"seriesId", "2107"}, {"seriesName", "赤骁 C6"}}));
        showSeries();
    }
    // Takes the last row of the last section and returns null if the table has no section or that
    // section has no rows.
    std::shared_ptr<CarInfoCell> lastRow() {
        auto& tab = *screen->carInfoTab;
        const int section = tab.numberOfSections() - 1;
        if (section < 0 || tab.numberOfRows(section) == 0) return nullptr;
        const int row = tab.numberOfRows(section) - 1;
        return std::dynamic_pointer_cast<CarInfoCell>(tab.cellForRow(kit::IndexPath::forRow(row, section)));
    }
    // What of the last row's " 问车友" the compare button covers, at the list's bottom.
    kit::Rect askCovered() {
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(driver->scrollToBottom(screen->carInfoTab)) << driver->lastError();
        driver->settle();
        auto last = lastRow();
        if (!last) return {};
        for (const auto& v : last->contentView()->subviews()) {
            auto ask = std::dynamic_pointer_cast<kit::Button>(v);
            // The title begins with a space and is compared exactly, so the space belongs to the
            // match.
            if (!ask || ask->currentTitle() != " 问车友") continue;
            // The two views have different parents, one a scrolling cell, so both frames are taken
            // in window coordinates before they are intersected.
            return ask->frameInWindow().intersection(screen->compareView->frameInWindow());
        }
        ADD_FAILURE() << "no 问车友 in the last row";
        return {};
    }
};

TEST_F(SeriesListRoomTest, TheRoomBelowTheLastRowHoldsThroughAPushedScreenAndBack) {
    const double opened = screen->carInfoTab->contentSize().height;
    EXPECT_TRUE(askCovered().isEmpty());
    // Read after askCovered(), which has scrolled the list to its bottom.
    const double bottom = screen->carInfoTab->contentOffset().y;

    ASSERT_TRUE(driver->tap("11万")) << driver->lastError();
    driver->settle();
    ASSERT_NE(nav->topViewController(), screen);
    ASSERT_TRUE(driver->back()) << driver->lastError();
    driver->settle();
    ASSERT_EQ(nav->topViewController(), screen);
    EXPECT_EQ(screen->carInfoTab->contentSize().height, opened);
    // Compared before askCovered() runs again, since that call scrolls to the bottom itself and
    // would hide a position lost on the way back.
    EXPECT_EQ(screen->carInfoTab->contentOffset().y, bottom) << "still at the bottom";
    EXPECT_TRUE(askCovered().isEmpty());
}

}  // namespace series_routes
}  // namespace client
