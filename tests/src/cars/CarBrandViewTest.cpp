/*
 * Drives the brand list view inside a bare host controller against the test backend. A test first
 * arranges what the load will meet, a cached list or an injected fault, and then calls show(),
 * which creates the view and sets it loading. It then waits until the view's index letters fill or
 * its retry view appears, and acts through the driver. The checks cover the delegate call, the
 * cache file and the requests that reached the backend.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/testing/Driver.h"
#include "kit/ui/ViewController.h"
#include "src/cars/CarBrandView.h"
#include "kit/foundation/FileIO.h"
#include "src/session/CarListCache.h"
#include "src/session/PlistStore.h"
#include "tests/src/support/ClientTest.h"

namespace client {
namespace {

// Records the ids in the order they arrive, so that a comparison with the whole vector also
// catches a second or repeated call.
class BrandPicker : public CarBrandViewDelegate {
public:
    void didSelectedBrandID(const std::string& brandId) override { picked.push_back(brandId); }
    std::vector<std::string> picked;
};

class CarBrandViewTest : public testsupport::ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        host = std::make_shared<kit::ViewController>();
        driver = std::make_unique<kit::testing::Driver>(host);
    }
    // The driver lets go of the host first, then the view and the host are dropped, all before the
    // base fixture is torn down.
    void TearDown() override {
        driver.reset();
        brandView.reset();
        host.reset();
        ClientTest::TearDown();
    }
    // SetUp leaves this call to the tests, because a fault or cache file has to be in place before
    // the view exists.
    void show() {
        brandView = CarBrandView::initWithFrame({0, 64, 375, 554});
        host->view()->addSubview(brandView);
    }
    // The index letters serve as the sign that brands have arrived. They stay empty after a failed
    // load, so the wait then returns false.
    bool waitForBrands() {
        return driver->waitUntil([&] { return !brandView->indexArr.empty(); });
    }

    std::shared_ptr<kit::ViewController> host;
    std::shared_ptr<CarBrandView> brandView;
    std::unique_ptr<kit::testing::Driver> driver;
};

TEST_F(CarBrandViewTest, ATappedBrandIsToldToTheDelegateAsText) {
    show();
    ASSERT_TRUE(waitForBrands());
    auto picker = std::make_shared<BrandPicker>();
    brandView->delegate = picker;
    EXPECT_EQ(brandView->indexArr.front(), "A");
    ASSERT_TRUE(driver->tap("北辰"));
    // The id reaches the delegate as the text "102", and exactly once.
    EXPECT_EQ(picker->picked, std::vector<std::string>{"102"});
    EXPECT_FALSE(brandView->carTableView->tableView->indexPathForSelectedRow()) << "deselected";
    EXPECT_TRUE(kit::file::exists(PlistStore::path(CarListCache::kFile))) << "the shared cache was filled";
}

TEST_F(CarBrandViewTest, WithoutADelegateATapOnlyDeselects) {
    show();
    ASSERT_TRUE(waitForBrands());
    ASSERT_TRUE(driver->tap("北辰"));
    EXPECT_FALSE(brandView->carTableView->tableView->indexPathForSelectedRow());
}

TEST_F(CarBrandViewTest, AListKeptByAnotherBrandListIsUsedWithoutARequest) {
    // Written before show() so the view finds it on creation. The two records differ in the case
    // of their prefix: "J" gives a section, while "j" gives neither a letter nor a visible row.
    CarListCache::writeFile(kit::Value::array({kit::Value{{"id", 9}, {"name", "旧品牌"}, {"prefix", "J"}},
                                               kit::Value{{"id", 8}, {"name", "小写"}, {"prefix", "j"}}}));
    show();
    // Checked without waiting: a cached list has to be in place as soon as show() returns.
    EXPECT_EQ(brandView->indexArr, std::vector<std::string>{"J"});
    driver->settle();
    EXPECT_TRUE(driver->sees("旧品牌"));
    EXPECT_FALSE(driver->sees("小写"));
    EXPECT_TRUE(backend().requests().empty());
}

TEST_F(CarBrandViewTest, AFailedLoadOffersARetryThatLoadsAgain) {
    // With the fault used up by the first load, the tap on the retry text gets a normal reply.
    backend().injectFault({"vantrel_cardata", 1, 1}, backend::Fault{backend::Fault::Kind::Http500}, backend::Times::Once);
    show();
    ASSERT_TRUE(driver->waitUntil([&] { return brandView->noDataView && !brandView->noDataView->hidden; }));
    EXPECT_TRUE(driver->sees("当前网络不可用，请检查"));
    ASSERT_TRUE(driver->tap("当前网络不可用，请检查"));
    ASSERT_TRUE(waitForBrands());
    EXPECT_TRUE(brandView->noDataView->hidden);
}

}  // namespace
}  // namespace client
