// Following a car type from the picker: the brand index, a brand's series
// sliding in, a tap that follows at once within the duplicate and ten-car
// limits, the opener told and the certification screen pushed.

#include <gtest/gtest.h>

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/UserDefaults.h"
#include "src/cars/CarFriendController.h"
#include "src/cars/CarTypeViewController.h"
#include "src/cars/UserCarInfo.h"
#include "tests/src/cars/MyCarsTest.h"

namespace client::mycarstest {
namespace {

// Expected in two places after a follow: as the picture handed to the opener and as the icon of
// the certification screen.
constexpr const char* kBrandLogo = "http://img.vantrel.test/brand/104.png";

// Keeps the last call of carBlock. A later call overwrites the first three fields, so calls is
// what tells one report from two, or from none.
struct Heard {
    std::int64_t id = 0;
    std::string type;
    std::string picture;
    int calls = 0;
};

class CarTypeFollowTest : public MyCarsTest {
protected:
    // The picker on the stack as the my-cars list opens it, its brands in.
    void openPicker(std::int64_t following) {
        picker = std::make_shared<CarTypeViewController>();
        picker->carCoutn = following;
        picker->carBlock = [this](std::int64_t id, const std::string& type, const std::string& picture) {
            heard.id = id;
            heard.type = type;
            heard.picture = picture;
            ++heard.calls;
        };
        // A failed ASSERT returns only from this helper, not from the test that called it; the
        // test then goes on with whatever the picker holds.
        ASSERT_TRUE(driver->push(picker, false));
        ASSERT_TRUE(driver->waitUntil([&] { return !picker->brands.indexArr.empty(); }));
        driver->settle();
    }
    void openBrand(const std::string& name) {
        ASSERT_TRUE(driver->tap(name)) << driver->lastError();
        // At least one maker must arrive for this wait to end, so a brand without series can't be
        // opened from a fresh picker this way; the test for that case selects the brand's row
        // itself.
        ASSERT_TRUE(driver->waitUntil([&] { return !picker->carManufacturerArr.empty(); }));
        driver->advance(0.3);
    }
    kit::IndexPath brandRow(const std::string& name) {
        const kit::Value& sections = picker->brands.carBrandListArr;
        for (std::size_t s = 0; s < sections.size(); ++s)
            for (std::size_t r = 0; r < sections.at(s).size(); ++r)
                if (sections.at(s).at(r)["name"].stringValue() == name) return kit::IndexPath::forRow(int(r), int(s));
        // ADD_FAILURE is used since an ASSERT needs a function returning void. The test is marked
        // failed but goes on with a default path.
        ADD_FAILURE() << "no brand " << name;
        return {};
    }
    std::shared_ptr<CarFriendController> certificationScreen() {
        // Null while another kind of screen is on top, so the tests can also wait on it.
        return std::dynamic_pointer_cast<CarFriendController>(nav->topViewController());
    }

    std::shared_ptr<CarTypeViewController> picker;
    Heard heard;
};

TEST_F(CarTypeFollowTest, AFollowTellsTheOpenerAndOpensTheCertificationOfTheNewType) {
    // Two are followed on entry, so one follow must bring carCoutn, the stored list and the
    // server's list to three.
    openPicker(2);
    EXPECT_TRUE(driver->sees("车型选择"));
    EXPECT_TRUE(picker->rightTableView->hidden);
    openBrand("赤骁");
    EXPECT_EQ(picker->rightTableView->frame().x, 60);
    EXPECT_TRUE(driver->sees("赤骁 C8 PHEV"));
    EXPECT_TRUE(driver->sees("赤骁新能源"));

    ASSERT_TRUE(driver->tap("赤骁 C8 PHEV"));
    EXPECT_TRUE(hudShowed("spinner:关注中"));
    ASSERT_TRUE(driver->waitUntil([&] { return certificationScreen() != nullptr; }));

    auto follow = carOps(1);
    ASSERT_EQ(follow.size(), 1u);
    EXPECT_EQ(follow[0].data["car_type_id"], kit::Value(2108));
    EXPECT_EQ(follow[0].data["cert_type"], kit::Value(1));
    EXPECT_FALSE(follow[0].data.has("fsuffix")) << "a follow uploads nothing";
    EXPECT_FALSE(follow[0].multipart);
    EXPECT_FALSE(kit::ProgressHUD::isVisible());

    EXPECT_EQ(heard.calls, 1);
    EXPECT_EQ(heard.id, 2108);
    EXPECT_EQ(heard.type, "赤骁 C8 PHEV");
    EXPECT_EQ(heard.picture, kBrandLogo) << "the brand's logo, not the series picture";
    EXPECT_EQ(picker->carCoutn, 3);
    EXPECT_TRUE(UserCarInfo::contains(2108));
    EXPECT_EQ(UserCarInfo::list().size(), 3u) << "the reply's whole list is kept";
    EXPECT_EQ(serverList().size(), 3u);

    auto certify = certificationScreen();
    EXPECT_EQ(certify->carID, 2108);
    EXPECT_EQ(certify->carNameStr, "赤骁 C8 PHEV");
    EXPECT_EQ(certify->carIcon, kBrandLogo);
    driver->advance(0.5);
    EXPECT_TRUE(driver->sees("车友认证"));
    EXPECT_TRUE(driver->sees("赤骁 C8 PHEV"));
}

TEST_F(CarTypeFollowTest, WithNineFollowedTheFirstFollowSucceedsAndTheNextIsRefused) {
    // One below the limit: 9 passes the check and the follow raises carCoutn to 10, so the second
    // tap meets 10 and is refused. The same picker serves both taps, because the raised count
    // lives in it.
    openPicker(9);
    openBrand("赤骁");
    ASSERT_TRUE(driver->tap("赤骁 C8 PHEV"));
    ASSERT_TRUE(driver->waitUntil([&] { return certificationScreen() != nullptr; }));
    driver->advance(0.5);
    ASSERT_TRUE(driver->back());
    driver->advance(0.5);
    ASSERT_EQ(nav->topViewController(), picker);

    ASSERT_TRUE(driver->tap("赤骁 EV 闪电"));
    // Read straight after the tap with no wait, since the refusal is decided on the client.
    EXPECT_EQ(kit::ProgressHUD::kind(), kit::ProgressHUD::Kind::Error);
    EXPECT_EQ(kit::ProgressHUD::status(), "您最多可关注10个车型");
    // Time for a wrongly sent request to reach the server; counting at once could miss it.
    driver->advance(1);
    EXPECT_EQ(carOps(1).size(), 1u) << "no second follow was sent";
    EXPECT_EQ(picker->carCoutn, 10);
    EXPECT_EQ(heard.calls, 1);
}

TEST_F(CarTypeFollowTest, ATypeAlreadyFollowedIsRefusedWithoutARequestWhateverTheCount) {
    // The stored copy may carry ids as texts.
    kit::UserDefaults::standard().set(UserCarInfo::kKey, kit::Value::array({kit::Value{{"id", "2107"}, {"name", "赤骁 C6"}}}));
    // At the limit too, the person hears that they follow it already.
    for (std::int64_t following : {0, 9, 10, 12}) {
        // 0 and 9 lie below the limit, 10 is at it and 12 over it; the same text for 10 and 12
        // shows that the duplicate check comes before the limit check. With 0 the refusal can only
        // rest on the stored list. The trace names the count in a failure message.
        SCOPED_TRACE(following);
        openPicker(following);
        openBrand("赤骁");
        ASSERT_TRUE(driver->tap("赤骁 C6"));
        EXPECT_EQ(kit::ProgressHUD::kind(), kit::ProgressHUD::Kind::Error);
        EXPECT_EQ(kit::ProgressHUD::status(), "您已关注过该车型");
        driver->advance(1);
        EXPECT_TRUE(carOps(1).empty());
        EXPECT_EQ(nav->topViewController(), picker);
        EXPECT_EQ(picker->carCoutn, following);
        ASSERT_TRUE(driver->back());
        driver->advance(0.5);
    }
}

TEST_F(CarTypeFollowTest, ARefusedFollowLeavesTheListTheCountAndTheOpenerAlone) {
    const kit::Value before = kit::Value::array({kit::Value{{"id", 2107}, {"name", "赤骁 C6"}}});
    kit::UserDefaults::standard().set(UserCarInfo::kKey, before);
    // The inner result reports 1, and the outer status of 0 is what turns the follow down.
    // cert_car_types is empty, so a client that stored it regardless would lose the type kept in
    // before.
    backend().script(backend::Operation("QA_platform", 23, 1),
                     kit::Value{{"result", {{"status", 1}, {"reason", ""}}}, {"status", 0}, {"cert_car_types", kit::Value::array()}});
    openPicker(1);
    openBrand("赤骁");
    ASSERT_TRUE(driver->tap("赤骁 EV 闪电"));
    ASSERT_TRUE(waitForHud("关注失败"));
    EXPECT_EQ(kit::ProgressHUD::kind(), kit::ProgressHUD::Kind::Error);
    EXPECT_EQ(UserCarInfo::list(), before);
    EXPECT_EQ(picker->carCoutn, 1);
    EXPECT_EQ(heard.calls, 0);
    EXPECT_EQ(nav->topViewController(), picker);
}

TEST_F(CarTypeFollowTest, AnUnusableFollowReplyDoesNotLeaveTheSpinnerUp) {
    // The body can't be parsed as JSON, so the client gets no status to read and must still end in
    // the same error text as for a refusal.
    backend().injectFault(backend::Operation("QA_platform", 23, 1), backend::Fault::gzipNotJson(), backend::Times::Once);
    openPicker(0);
    openBrand("赤骁");
    ASSERT_TRUE(driver->tap("赤骁 EV 闪电"));
    ASSERT_TRUE(waitForHud("关注失败"));
    EXPECT_EQ(heard.calls, 0);
}

TEST_F(CarTypeFollowTest, TheSeriesPanelSlidesOutOnALongDragOrWhenTheAppLeaves) {
    openPicker(0);
    openBrand("北辰");
    kit::PanGestureRecognizer* pan = nullptr;
    for (const auto& g : picker->rightTableView->gestureRecognizers()) {
        if (auto p = dynamic_cast<kit::PanGestureRecognizer*>(g.get())) pan = p;
    }
    ASSERT_NE(pan, nullptr);
    // A drag of 79 points leaves the panel open and the one of 80 below closes it, so the
    // threshold itself is enough.
    ASSERT_TRUE(pan->drag({100, 200}, {79, 3}, 4));
    EXPECT_EQ(picker->rightTableView->frame().x, 60) << "short of 80 points: back to its place";
    EXPECT_FALSE(pan->drag({100, 200}, {20, -200}, 4)) << "a vertical drag scrolls, it does not move the panel";
    ASSERT_TRUE(pan->drag({100, 200}, {80, 0}, 5));
    driver->advance(0.3);
    EXPECT_TRUE(picker->rightTableView->hidden);

    openBrand("赤骁");
    EXPECT_FALSE(picker->rightTableView->hidden);
    kit::NotificationCenter::defaultCenter().post("HideView");
    driver->advance(0.3);
    EXPECT_TRUE(picker->rightTableView->hidden);
    EXPECT_EQ(picker->rightTableView->frame().x, 375 + 10);
}

TEST_F(CarTypeFollowTest, AFailedBrandListOffersARetryOverTheList) {
    // The fault hits the first brand request only, so the retry gets a normal reply.
    backend().injectFault({"vantrel_cardata", 1, 1}, backend::Fault::http500(), backend::Times::Once);
    // openPicker isn't used because it waits for brands, which don't come here.
    picker = std::make_shared<CarTypeViewController>();
    ASSERT_TRUE(driver->push(picker, false));
    ASSERT_TRUE(driver->waitUntil([&] { return picker->noNetworkView && !picker->noNetworkView->hidden; }));
    EXPECT_EQ(picker->noNetworkView->frame(), (kit::Rect{0, 0, 375, 667 - 64}));
    EXPECT_TRUE(driver->sees("当前网络不可用，请检查"));
    EXPECT_TRUE(driver->sees("点击刷新"));
    ASSERT_TRUE(driver->tap("点击刷新"));
    ASSERT_TRUE(driver->waitUntil([&] { return !picker->brands.indexArr.empty(); }));
    EXPECT_TRUE(picker->noNetworkView->hidden);
}

TEST_F(CarTypeFollowTest, ABrandWithoutSeriesShowsTheHint) {
    openPicker(0);
    // A brand with series goes first so that the maker list is filled; the later wait for an empty
    // list then shows that the reply for 启程 has replaced it, where a fresh picker would pass at
    // once.
    openBrand("赤骁");
    EXPECT_TRUE(picker->notCarView->hidden);
    // 启程 has no series at the stand-in.
    ASSERT_TRUE(driver->selectRow(picker->carTableView->tableView, brandRow("启程"))) << driver->lastError();
    ASSERT_TRUE(driver->waitUntil([&] { return picker->carManufacturerArr.empty(); }));
    driver->settle();
    EXPECT_FALSE(picker->notCarView->hidden);
    EXPECT_TRUE(driver->sees("暂无车系"));
}

}  // namespace
}  // namespace client::mycarstest
