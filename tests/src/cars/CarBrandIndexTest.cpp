// The brand index every brand list shares, seen through the car choosing
// flow's first screen: its retry view after a failed load.

#include <gtest/gtest.h>

#include <memory>

#include "kit/testing/Driver.h"
#include "kit/ui/NavigationController.h"
#include "src/cars/CarChooseController.h"
#include "tests/src/support/ClientTest.h"

namespace client {
namespace car_brand_index {

// The fault injection and the request count both use this one operation, so the load that is
// broken is also the load that is counted.
const backend::Operation kBrandListOp{"vantrel_cardata", 1, 1};

class CarBrandIndexTest : public testsupport::ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        index = std::make_shared<CarChooseController>();
        nav = std::make_shared<kit::NavigationController>(index);
        driver = std::make_unique<kit::testing::Driver>(nav);
    }
    void TearDown() override {
        // A test that stops early can leave a reply held, so it is let go while the screens still
        // exist. The driver goes before the navigation controller it drives, and the base fixture
        // is torn down last.
        backend().releaseHeld();
        driver.reset();
        nav.reset();
        index.reset();
        ClientTest::TearDown();
    }
    // Each match adds one, since a bool converts to 0 or 1. Failed and held requests count too:
    // the first load and its retry make 2.
    int brandLoads() {
        int n = 0;
        for (const auto& r : backend().requests()) n += kBrandListOp.matches(r);
        return n;
    }

    std::shared_ptr<CarChooseController> index;
    std::shared_ptr<kit::NavigationController> nav;
    std::unique_ptr<kit::testing::Driver> driver;
};

TEST_F(CarBrandIndexTest, TheRetryViewStaysUpWhileTheRetryWaitsAndGoesWithTheBrands) {
    // The fault applies once, so the first load fails and the server answers normally afterwards
    // unless another fault is set.
    backend().injectFault(kBrandListOp, backend::Fault::http500(), backend::Times::Once);
    driver->advance(1);
    ASSERT_TRUE(driver->waitUntil([&] { return index->noDataView && !index->noDataView->hidden; }));
    // The height comes to 554.
    EXPECT_EQ(index->noDataView->frame(), (kit::Rect{0, 0, 375, 667 - 64 - 49}));
    EXPECT_EQ(index->noDataView->superview().get(), index->carTableView.get());

    // Holding the reply freezes the flow between the tap and the answer, which is the one moment
    // when the view could be hidden too early.
    backend().injectFault(kBrandListOp, backend::Fault::hold(), backend::Times::Once);
    ASSERT_TRUE(driver->tap("当前网络不可用，请检查"));
    ASSERT_TRUE(driver->waitUntil([&] { return backend().heldCount() == 1; }));
    driver->settle();
    EXPECT_EQ(brandLoads(), 2);
    EXPECT_FALSE(index->noDataView->hidden) << "no brands yet";
    EXPECT_TRUE(driver->sees("当前网络不可用，请检查"));

    backend().releaseHeld();
    ASSERT_TRUE(driver->waitUntil([&] { return !index->indexArr.empty(); }));
    driver->settle();
    EXPECT_TRUE(index->noDataView->hidden);
    EXPECT_TRUE(driver->sees("安途"));
    // Still 2: the brands came from the held retry itself and not from a third request.
    EXPECT_EQ(brandLoads(), 2);
}

}  // namespace car_brand_index
}  // namespace client
