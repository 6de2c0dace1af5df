/*
 * Lets the user pick a brand, then a series, and follows that series through the web service. A
 * brand tap slides the panel in and starts its series request; a series tap goes through the
 * checks in followSeries, and a good reply ends in followed. The fields carImgUrl, carID and
 * carType carry the choice from the taps to the opener's callback and the next screen.
 */
#include "src/cars/CarTypeViewController.h"

#include "kit/foundation/Screen.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "src/cars/CarFriendController.h"
#include "src/cars/UserCarInfo.h"
#include "src/net/WebService.h"
#include "src/ui/WeakSelf.h"

namespace client {

namespace {

constexpr int kFollowOp = 1;
constexpr int kOwnerCert = 1;

double screenWidth() { return kit::Screen::main().width; }
double listHeight() { return kit::Screen::main().height - BaseViewController::kNavigationHeight; }

}  // namespace

void CarTypeViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle("车型选择");
    carManufacturerArr.clear();
    carInfoArr = kit::Value::array();
    // Must precede loadData, because it attaches the brand index to its table and sets the brand
    // handler.
    initView();
    loadData();
}

void CarTypeViewController::initView() {
    const double w = screenWidth();
    auto self = std::dynamic_pointer_cast<CarTypeViewController>(shared_from_this());

    carTableView = std::make_shared<Letterrail>(kit::Rect(0, kNavigationHeight, w, listHeight()));
    brands.noNetworkInset = kNavigationHeight;
    // The aliasing pointer refers to the brands member but shares the screen's ownership, so the
    // member is never deleted on its own.
    brands.attach(carTableView, std::shared_ptr<CarBrandIndex>(self, &brands));
    // The handler is stored in a member of this screen, so it captures plain this; a shared
    // pointer here would make the screen keep itself alive.
    brands.onSelectBrand = [this](const kit::Value& brand) {
        showCar();
        // The brand's icon is saved now because followed passes it on as the picture of the chosen
        // series.
        carImgUrl = brand.get("icon").stringValue();
        loadBrandAllCarWithBiz_id(brand.get("id").stringValue());
    };
    view()->addSubview(carTableView);

    buildPanel(*view(), kNavigationHeight, listHeight(), self);
    // The panel's table doesn't clip, so rows scrolled past its top could draw over the bar if the
    // bar stayed beneath it.
    view()->bringSubviewToFront(navigationView);
}

void CarTypeViewController::loadData() { brands.loadData(); }

void CarTypeViewController::didSelectSeries(const kit::Value& series) { followSeries(series); }

// ---- Following ----

void CarTypeViewController::followSeries(const kit::Value& series) {
    carType = series.get("series").stringValue();
    carID = kit::leadingInteger(series.get("id").stringValue());
    // Tested before the limit, so someone with ten types who taps one of them is told it is a
    // duplicate.
    if (UserCarInfo::contains(carID)) {
        kit::ProgressHUD::showErrorWithStatus("您已关注过该车型");
        return;
    }
    // A count of 9 still passes and becomes 10 on success; the next new series is refused.
    if (carCoutn >= kMostFollowed) {
        kit::ProgressHUD::showErrorWithStatus("您最多可关注10个车型");
        return;
    }
    kit::ProgressHUD::showWithStatus("关注中");
    auto weak = weakSelf<CarTypeViewController>(this);
    WebService::attentionCarWithcar_type_ids(
        carID, kFollowOp, kOwnerCert, "",
        [weak](kit::Value reply, kit::Value status) {
            // An answered request can still be a refusal: only status 1 counts as a follow. The
            // spinner is then dismissed even if the screen is already gone.
            if (status.intValue() != 1) {
                kit::ProgressHUD::showErrorWithStatus("关注失败");
                return;
            }
            kit::ProgressHUD::dismiss();
            if (auto screen = weak.lock()) screen->followed(reply);
        },
        [](const kit::HttpError&) {
            // Time-outs and lost networks the transport tells itself; an
            // unusable reply still ends the spinner with a word.
            if (kit::ProgressHUD::kind() != kit::ProgressHUD::Kind::Error) {
                kit::ProgressHUD::showErrorWithStatus("关注失败");
            }
        });
}

void CarTypeViewController::followed(const kit::Value& reply) {
    UserCarInfo::storeFromReply(reply);
    if (carBlock) carBlock(carID, carType, carImgUrl);
    // The opener set the count beforehand, so it is raised here to keep the limit right if the
    // user returns and follows another series.
    ++carCoutn;
    auto certify = std::make_shared<CarFriendController>();
    certify->carID = carID;
    certify->carNameStr = carType;
    certify->carIcon = carImgUrl;
    if (auto nav = navigationController()) nav->pushViewController(certify, true);
}

}  // namespace client
