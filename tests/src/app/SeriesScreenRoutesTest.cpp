// The series screen opening the screens of the comparison tools and its own
// pictures, as a person taps them: the parameters of every model of the
// series, the landed cost of one model, and the pictures full-screen.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kit/services/LocationServices.h"
#include "kit/testing/Driver.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"
#include "src/cars/CarInfoCell.h"
#include "src/cars/CarInfoViewController.h"
#include "src/cars/CarScreens.h"
#include "src/compare/AskPriceViewController.h"
#include "src/compare/CarCompareController.h"
#include "src/compare/CompareScreens.h"
#include "src/ui/DisplayImageView.h"
#include "tests/src/support/ClientTest.h"
#include "tests/src/support/RepliesHandled.h"

namespace client {
namespace series_routes {

const kit::Coordinate kShenzhen{22.54, 114.06};

class SeriesScreenRoutesTest : public testsupport::ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        registerCarScreens();
        registerCompareScreens();
        auto& places = kit::LocationServices::shared();
        places.setPosition(kShenzhen);
        places.placeCity(kShenzhen, "深圳市");
        screen = std::make_shared<CarInfoViewController>();
        screen->carID = "2001";
        screen->car_seriesNameStr = "澜岳 S5";
        nav = std::make_shared<kit::NavigationController>(screen);
        driver = std::make_unique<kit::testing::Driver>(nav);
        ASSERT_TRUE(driver->waitUntil([&] { return screen->city.hasAreaList(); }));
        ASSERT_TRUE(driver->waitUntil([&] { return places.answerLocation(); }));
        places.answerGeocodes();
        ASSERT_TRUE(driver->waitUntil([&] { return screen->series.has_value(); }));
        ASSERT_TRUE(testsupport::repliesHandled());
        driver->settle();
    }
    void TearDown() override {
        driver.reset();
        nav.reset();
        screen.reset();
        ClientTest::TearDown();
    }
    std::shared_ptr<CarInfoCell> row(int index) {
        return std::dynamic_pointer_cast<CarInfoCell>(screen->carInfoTab->cellForRow(kit::IndexPath::forRow(index, 0)));
    }
    std::shared_ptr<DisplayImageView> viewer() {
        for (auto& v : driver->window()->subviews()) {
            if (auto shown = std::dynamic_pointer_cast<DisplayImageView>(v)) return shown;
        }
        return nullptr;
    }

    std::shared_ptr<CarInfoViewController> screen;
    std::shared_ptr<kit::NavigationController> nav;
    std::unique_ptr<kit::testing::Driver> driver;
};

TEST_F(SeriesScreenRoutesTest, TheParametersCompareEveryModelOfTheSeries) {
    ASSERT_TRUE(driver->tap("参数详情")) << driver->lastError();
    auto table = std::dynamic_pointer_cast<CarCompareController>(nav->topViewController());
    ASSERT_TRUE(table);
    ASSERT_TRUE(driver->waitUntil([&] { return !table->backView->hidden; }));
    driver->settle();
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
    ASSERT_TRUE(driver->drag(shown->scroll, {-250, 0}));
    ASSERT_TRUE(driver->drag(shown->scroll, {-250, 0}));
    ASSERT_EQ(shown->imagePage, 2);
    ASSERT_TRUE(driver->waitUntil([&] { return shown->scroll->subviews().size() >= 3; }));
    driver->settle();

    ASSERT_TRUE(driver->tapAt({187, 333}));
    driver->advance(1);
    EXPECT_FALSE(viewer());
    EXPECT_DOUBLE_EQ(screen->imgScrollView->contentOffset().x, 2 * 375);
    ASSERT_TRUE(screen->_lineView);
    EXPECT_DOUBLE_EQ(screen->_lineView->frame().x, 2 * 125);
}

}  // namespace series_routes
}  // namespace client
