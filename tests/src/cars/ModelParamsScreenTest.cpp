/*
 * These tests cover the screen that lists a car model's parameters and lets the user collect the
 * model. The screen gets its id, name and price from its opener, then loads the parameter groups
 * and shows them as table sections. Scripted replies and faults must be set before the screen is
 * opened or the button is tapped. The collect tests compare the button, the local collection store
 * and the requests sent, which have to agree.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kit/foundation/Json.h"
#include "kit/testing/Driver.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Toast.h"
#include "src/cars/StyleInfoCell.h"
#include "src/cars/StyleInfoViewController.h"
#include "src/session/CollectionData.h"
#include "src/session/Users.h"
#include "tests/src/support/ClientTest.h"
#include "tests/src/support/RepliesHandled.h"
#include "tests/src/support/ToastCheck.h"

namespace client {
namespace model_params {

// Collecting is op 2 of funid 4. Removing a model from the collection uses op 8 of the same funid.
const backend::Operation kCollectModel{"vantrel_cardata", 4, 2};

class ModelParamsTest : public testsupport::ClientTest {
protected:
    // The driver is released first because it works on the navigation controller, which in turn
    // holds the screen.
    void TearDown() override {
        driver.reset();
        nav.reset();
        screen.reset();
        ClientTest::TearDown();
    }
    // The screen is the root of its own navigation controller, and its id, name and price are set
    // before the driver first sees it.
    void open(const std::string& id, const std::string& price = "11.98万") {
        screen = std::make_shared<StyleInfoViewController>();
        screen->carID = id;
        screen->carNameStr = "澜岳 S5 2026款 1.5T 手动舒适型";
        screen->carPriceStr = price;
        nav = std::make_shared<kit::NavigationController>(screen);
        driver = std::make_unique<kit::testing::Driver>(nav);
    }
    // Only for loads that succeed: it waits for parameter groups, which an error reply never
    // brings. A failed ASSERT here leaves this function alone, so the calling test still goes on.
    void openLoaded(const std::string& id) {
        open(id);
        ASSERT_TRUE(driver->waitUntil([&] { return !screen->dataSource.empty(); }));
        driver->settle();
    }
    std::string valueAt(int section, int row) {
        auto cell = std::dynamic_pointer_cast<StyleInfoCell>(
            screen->tableView->cellForRow(kit::IndexPath::forRow(row, section)));
        return cell ? cell->carParameterValue->text() : "<none>";
    }
    // The funid has to be checked too, because loading the parameters also uses op type 2, under
    // funid 3.
    int requestsOf(int op) {
        int n = 0;
        for (const auto& r : backend().requests()) n += r.funid == 4 && r.opType() == op;
        return n;
    }
    void signIn() { Users::updateSignInRecord(kit::Value{{"user_info", {{"uid", "501"}}}}); }

    std::shared_ptr<StyleInfoViewController> screen;
    std::shared_ptr<kit::NavigationController> nav;
    std::unique_ptr<kit::testing::Driver> driver;
};

TEST_F(ModelParamsTest, ShowsTheModelsGroupsWithDashesAndDecimalNumbers) {
    // A reply with a row without a value, a decimal figure and an empty group.
    backend().script({"vantrel_cardata", 3, 2}, *kit::json::parse(R"json({"result": {"status": 1, "reason": ""},
        "datas": {"name": "澜岳 S5 2026款 1.5T 手动舒适型", "price": "11.98万",
        "image": "http://img.vantrel.test/model/30011.jpg", "params": [
        {"configName": "基本参数", "details": [{"name": "厂商指导价", "value": "11.98万"},
            {"name": "级别", "value": "紧凑型SUV"}, {"name": "变速箱", "value": "6挡手动"}]},
        {"configName": "发动机", "details": [{"name": "排量(L)", "value": "1.5"}, {"name": "最大功率(kW)", "value": 110},
            {"name": "最大扭矩(N·m)"}]},
        {"configName": "车身", "details": [{"name": "长度(mm)", "value": 4520}, {"name": "座位数(个)", "value": 5},
            {"name": "油箱容积(L)", "value": 52.5}]},
        {"configName": "智能互联", "details": []}]}})json"));
    openLoaded("30011");
    const auto request = backend().requests().back();
    EXPECT_EQ(request.funid, 3);
    EXPECT_EQ(request.data["op_type"], kit::Value(2));
    // The screen holds its id as text, but the request must carry it as a number.
    EXPECT_EQ(request.data["biz_id"], kit::Value(30011));
    EXPECT_EQ(screen->carName->text(), "澜岳 S5 2026款 1.5T 手动舒适型");
    EXPECT_EQ(screen->car_org_pri->text(), "11.98万");
    ASSERT_EQ(screen->tableView->numberOfSections(), 4);
    // Numbers in the reply become plain text: 110 gets no decimals and 52.5 keeps its own. A row
    // without a value shows a dash, so the rows below it do not move up.
    EXPECT_EQ(valueAt(1, 1), "110");
    EXPECT_EQ(valueAt(1, 2), "-") << "a row without a value";
    EXPECT_EQ(valueAt(2, 0), "4520");
    EXPECT_EQ(valueAt(2, 2), "52.5");
    EXPECT_EQ(screen->tableView->numberOfRows(3), 0) << "an empty group is its header alone";
    EXPECT_TRUE(driver->sees("基本参数"));
    EXPECT_TRUE(driver->sees("6挡手动"));
}

TEST_F(ModelParamsTest, AServerErrorKeepsTheOpenersHeader) {
    backend().script({"vantrel_cardata", 3, 2}, kit::Value{{"result", {{"status", -2}, {"reason", "busy"}}}});
    open("30012", "14.58万");
    ASSERT_TRUE(driver->waitUntil([&] { return !backend().requests().empty(); }));
    // The list stays empty after an error, so there is nothing on the screen to wait for. The test
    // waits for the request and then for its reply to be handled.
    ASSERT_TRUE(testsupport::repliesHandled());
    EXPECT_EQ(screen->car_org_pri->text(), "14.58万");
    EXPECT_TRUE(screen->dataSource.empty());
}

TEST_F(ModelParamsTest, CollectAndUncollectSendTheirKeysAndKeepTheStore) {
    signIn();
    openLoaded("30011");
    EXPECT_FALSE(screen->collectBtn->isSelected());
    ASSERT_TRUE(driver->tap(screen->collectBtn));
    ASSERT_TRUE(driver->waitUntil([&] { return screen->collectBtn->isSelected(); }));
    const auto collect = backend().requests().back();
    EXPECT_EQ(collect.data["op_type"], kit::Value(2));
    EXPECT_EQ(collect.data["biz_id"], kit::Value(30011));
    EXPECT_TRUE(CollectionData::hasCollectCar("30011"));
    testsupport::expectToast(*driver, "收藏成功", 15, 1);

    ASSERT_TRUE(driver->tap(screen->collectBtn));
    ASSERT_TRUE(driver->waitUntil([&] { return !screen->collectBtn->isSelected(); }));
    const auto uncollect = backend().requests().back();
    EXPECT_EQ(uncollect.data["op_type"], kit::Value(8));
    // The two requests differ in form: collecting sends one number as biz_id, while removing sends
    // an array of text ids as biz_ids.
    EXPECT_EQ(uncollect.data["biz_ids"], kit::Value::array({"30011"}));
    EXPECT_FALSE(CollectionData::hasCollectCar("30011"));
    testsupport::expectToast(*driver, "取消收藏成功", 15, 1);
}

TEST_F(ModelParamsTest, ACollectedModelOpensSelectedAndAFailedCollectChangesNothing) {
    signIn();
    // The model is in the store before the screen opens, so the button must come up selected
    // without a tap.
    CollectionData::collectCarID("30013");
    openLoaded("30013");
    EXPECT_TRUE(screen->collectBtn->isSelected());
    screen.reset();
    driver.reset();
    nav.reset();

    // The inner status is 1 but the outer one is 0, and the outer one decides: the button, the
    // store and the toasts must all stay untouched.
    backend().script(kCollectModel, kit::Value{{"result", {{"status", 1}}}, {"status", 0}});
    openLoaded("30011");
    ASSERT_TRUE(driver->tap(screen->collectBtn));
    ASSERT_TRUE(driver->waitUntil([&] { return requestsOf(2) == 1; }));
    ASSERT_TRUE(testsupport::repliesHandled());
    EXPECT_FALSE(screen->collectBtn->isSelected());
    EXPECT_FALSE(CollectionData::hasCollectCar("30011"));
    EXPECT_TRUE(kit::Toast::history().empty());
}

TEST_F(ModelParamsTest, ADoubleTapOnCollectSendsOneRequest) {
    signIn();
    openLoaded("30011");
    // Holding the reply keeps the first request open during the second tap. If it were answered
    // between the taps, the second tap would remove the model again and the test would check
    // something else.
    backend().injectFault(kCollectModel, backend::Fault{backend::Fault::Kind::Hold}, backend::Times::Once);
    ASSERT_TRUE(driver->tap(screen->collectBtn));
    ASSERT_TRUE(driver->tap(screen->collectBtn));
    ASSERT_TRUE(driver->waitUntil([&] { return backend().heldCount() == 1; }));
    backend().releaseHeld();
    ASSERT_TRUE(driver->waitUntil([&] { return screen->collectBtn->isSelected(); }));
    ASSERT_TRUE(testsupport::repliesHandled());
    EXPECT_EQ(requestsOf(2), 1);
    EXPECT_TRUE(screen->collectBtn->isSelected());
}

TEST_F(ModelParamsTest, AVisitorMeetsTheLoginInsteadOfARequest) {
    // No sign-in is made here, so the screen still loads for a visitor and only collecting asks
    // for the login.
    openLoaded("30011");
    ASSERT_TRUE(driver->tap(screen->collectBtn));
    driver->settle();
    EXPECT_EQ(requestsOf(2), 0);
    // Either controller may present the login, so both are accepted.
    EXPECT_TRUE(nav->presentedViewController() || screen->presentedViewController());
}

}  // namespace model_params
}  // namespace client
