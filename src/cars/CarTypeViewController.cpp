#include "src/cars/CarTypeViewController.h"

#include <cmath>

#include "kit/foundation/Screen.h"
#include "kit/media/ImageLoader.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "src/cars/CarFriendController.h"
#include "src/cars/UserCarInfo.h"
#include "src/net/CarRequest.h"
#include "src/net/WebService.h"
#include "src/ui/BrandCarCell.h"
#include "src/ui/BrandCarInfoCell.h"
#include "src/ui/ColorExtensions.h"
#include "src/ui/WeakSelf.h"

namespace client {

namespace {

constexpr int kFollowOp = 1;
constexpr int kOwnerCert = 1;

double screenWidth() { return kit::Screen::main().width; }
double listHeight() { return kit::Screen::main().height - BaseViewController::kNavigationHeight; }

std::shared_ptr<kit::View> carTypeSectionHeader(double labelWidth, const std::string& text) {
    auto header = std::make_shared<kit::View>(kit::Rect(0, 0, screenWidth(), 30));
    header->backgroundColor = colorWithHexString("#F5F5F5", 1);
    auto label = std::make_shared<kit::Label>(kit::Rect(15, 8.5, labelWidth, 13));
    label->font = kit::Font::system(13);
    label->textColor = colorWithHexString("#999999", 1);
    label->setText(text);
    header->addSubview(label);
    return header;
}

}  // namespace

void CarTypeViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle("车型选择");
    auto weak = weakSelf<CarTypeViewController>(this);
    hideViewObserver_ = kit::NotificationCenter::defaultCenter().addObserver("HideView", [weak](const kit::Notification&) {
        if (auto screen = weak.lock()) screen->hideCar();
    });
    carManufacturerArr.clear();
    carInfoArr = kit::Value::array();
    initView();
    rightCenter = screenWidth() / 2 + 30;
    loadData();
}

void CarTypeViewController::initView() {
    const double w = screenWidth();
    auto self = std::dynamic_pointer_cast<CarTypeViewController>(shared_from_this());

    carTableView = std::make_shared<Letterrail>(kit::Rect(0, kNavigationHeight, w, listHeight()));
    carTableView->setDelegate(std::static_pointer_cast<LetterrailDelegate>(self));
    carTableView->tableView->registerCell("car_cell", [] { return std::make_shared<BrandCarCell>(); });
    view()->addSubview(carTableView);

    rightTableView = std::make_shared<kit::TableView>(kit::Rect(w + 10, kNavigationHeight, w - 60, listHeight()));
    rightTableView->hidden = true;
    rightTableView->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
    rightTableView->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
    rightTableView->registerCell("carInfo_cell", [] { return std::make_shared<BrandCarInfoCell>(); });
    rightTableView->sectionFooterHeight = 0;
    rightTableView->delaysContentTouches = false;
    rightTableView->setTableFooterView(std::make_shared<kit::View>());
    rightTableView->layer().shadowColor = kit::Color::lightGray();
    rightTableView->layer().shadowOffset = {0, 0};
    rightTableView->layer().shadowOpacity = 1;
    rightTableView->layer().shadowRadius = 5;
    rightTableView->setClipsToBounds(false);
    rightTableView->separatorColor = colorWithHexString("#e6e6e6", 1);
    rightTableView->backgroundColor = kit::Color::white();
    auto pan = std::make_shared<kit::PanGestureRecognizer>();
    std::weak_ptr<CarTypeViewController> weak = self;
    pan->addTarget(self, [weak](kit::GestureRecognizer& g) {
        if (auto screen = weak.lock()) screen->panGestuan(static_cast<kit::PanGestureRecognizer&>(g));
    });
    pan->delegate = std::static_pointer_cast<kit::GestureRecognizerDelegate>(self);
    rightTableView->addGestureRecognizer(pan);
    view()->addSubview(rightTableView);
    view()->bringSubviewToFront(navigationView);

    notCarView = std::make_shared<NoCarView>(kit::Rect(0, 0, w - 60, listHeight()));
    notCarView->setHintText("暂无车系");
    rightTableView->addSubview(notCarView);
}

// ---- The brand list ----

void CarTypeViewController::loadData() {
    if (!carList_) {
        carList_ = std::make_shared<CarListCache>();
        auto weak = weakSelf<CarTypeViewController>(this);
        carList_->onLoaded = [weak](const CarBrandSections& sections) {
            if (auto screen = weak.lock()) screen->showBrands(sections);
        };
        carList_->onFailed = [weak] {
            if (auto screen = weak.lock()) screen->showNoNetwork();
        };
    }
    carList_->loadData();
}

void CarTypeViewController::showBrands(const CarBrandSections& sections) {
    brands = sections;
    if (noNetworkView && !sections.indexArr.empty()) noNetworkView->hidden = true;
    carTableView->reloadData();
}

void CarTypeViewController::showNoNetwork() {
    if (!noNetworkView) {
        noNetworkView = NoDataView::initWithFrame({0, 0, screenWidth(), listHeight()}, carTableView,
                                                  "当前网络不可用，请检查");
        auto tap = std::make_shared<kit::TapGestureRecognizer>();
        auto weak = weakSelf<CarTypeViewController>(this);
        tap->addTarget(noNetworkView.get(), [weak](kit::GestureRecognizer&) {
            if (auto screen = weak.lock()) screen->loadData();
        });
        noNetworkView->addGestureRecognizer(tap);
    }
    noNetworkView->clickToRefresh();
    if (noNetworkView->freshLabel) noNetworkView->freshLabel->hidden = false;
    noNetworkView->hidden = false;
}

bool CarTypeViewController::isBrandTable(const kit::TableView& table) const {
    return carTableView && &table == carTableView->tableView.get();
}

std::vector<std::string> CarTypeViewController::sectionIndexTitlesForABELTableView(Letterrail&) {
    return brands.indexArr;
}

std::string CarTypeViewController::titleString(int section) {
    return section >= 0 && std::size_t(section) < brands.indexArr.size() ? brands.indexArr[std::size_t(section)] : "";
}

int CarTypeViewController::numberOfSections(kit::TableView& table) {
    if (isBrandTable(table)) return int(brands.carBrandListArr.size());
    const int count = int(carInfoArr.size());
    notCarView->hidden = count != 0;
    return count;
}

int CarTypeViewController::numberOfRows(kit::TableView& table, int section) {
    const kit::Value& groups = isBrandTable(table) ? brands.carBrandListArr : carInfoArr;
    if (section < 0 || std::size_t(section) >= groups.size()) return 0;
    const kit::Value& rows = groups.at(std::size_t(section));
    return rows.isArray() ? int(rows.size()) : 0;
}

std::shared_ptr<kit::TableViewCell> CarTypeViewController::cellForRow(kit::TableView& table,
                                                                      const kit::IndexPath& ip) {
    auto& loader = kit::ImageLoader::shared();
    if (isBrandTable(table)) {
        auto cell = std::static_pointer_cast<BrandCarCell>(table.dequeueReusableCell("car_cell", ip));
        const kit::Value& brand = brands.carBrandListArr.at(std::size_t(ip.section)).at(std::size_t(ip.row));
        loader.setImage(cell->carLogoImg, brand["icon"].stringValue(), kit::Image::named("co_pic_default", {40, 40}));
        cell->carName->setText(brand["name"].stringValue());
        return cell;
    }
    auto cell = std::static_pointer_cast<BrandCarInfoCell>(table.dequeueReusableCell("carInfo_cell", ip));
    const kit::Value& series = carInfoArr.at(std::size_t(ip.section)).at(std::size_t(ip.row));
    loader.setImage(cell->carImg, series["image"].stringValue(), kit::Image::named("co_pic_default", {70, 55}));
    cell->carName->setText(series["series"].stringValue());
    cell->carPrice->setText(series["priceRange"].stringValue());
    return cell;
}

std::optional<std::string> CarTypeViewController::titleForHeader(kit::TableView& table, int section) {
    if (isBrandTable(table)) return titleString(section);
    return std::nullopt;
}

std::optional<double> CarTypeViewController::heightForRow(kit::TableView& table, const kit::IndexPath&) {
    return isBrandTable(table) ? BrandCarCell::kRowHeight : BrandCarInfoCell::kRowHeight;
}

std::optional<double> CarTypeViewController::heightForHeader(kit::TableView&, int) { return 30; }

std::optional<double> CarTypeViewController::heightForFooter(kit::TableView& table, int) {
    if (isBrandTable(table)) return std::nullopt;
    return 0;
}

std::shared_ptr<kit::View> CarTypeViewController::viewForHeader(kit::TableView& table, int section) {
    if (isBrandTable(table)) return carTypeSectionHeader(20, titleString(section));
    const std::string maker =
        section >= 0 && std::size_t(section) < carManufacturerArr.size() ? carManufacturerArr[std::size_t(section)] : "";
    return carTypeSectionHeader(screenWidth() - 80, maker);
}

void CarTypeViewController::didSelectRow(kit::TableView& table, const kit::IndexPath& ip) {
    table.deselectRow(ip, true);
    if (isBrandTable(table)) {
        const kit::Value& brand = brands.carBrandListArr.at(std::size_t(ip.section)).at(std::size_t(ip.row));
        showCar();
        carImgUrl = brand["icon"].stringValue();
        loadBrandAllCarWithBiz_id(brand["id"].stringValue());
        return;
    }
    if (ip.section < 0 || std::size_t(ip.section) >= carInfoArr.size()) return;
    const kit::Value& rows = carInfoArr.at(std::size_t(ip.section));
    if (!rows.isArray() || ip.row < 0 || std::size_t(ip.row) >= rows.size()) return;
    followSeries(rows.at(std::size_t(ip.row)));
}

void CarTypeViewController::loadBrandAllCarWithBiz_id(const std::string& brandId) {
    const std::uint64_t request = ++seriesRequest_;
    auto weak = weakSelf<CarTypeViewController>(this);
    CarRequest::getcarBrandListWithOp_type(
        2, kit::leadingInteger(brandId),
        [weak, request](kit::Value reply, kit::Value) {
            auto screen = weak.lock();
            // A slower reply for a brand tapped earlier must not cover the latest one.
            if (!screen || request != screen->seriesRequest_) return;
            screen->carManufacturerArr.clear();
            screen->carInfoArr = kit::Value::array();
            const kit::Value& groups = reply["datas"];
            if (groups.isArray()) {
                for (const kit::Value& group : groups.arr()) {
                    screen->carManufacturerArr.push_back(group["firm"].stringValue());
                    const kit::Value& series = group["serieses"];
                    screen->carInfoArr.push(series.isArray() ? series : kit::Value::array());
                }
            }
            screen->rightTableView->reloadData();
        },
        [weak, request](const kit::HttpError&) {
            auto screen = weak.lock();
            if (screen && request == screen->seriesRequest_) screen->rightTableView->reloadData();
        });
}

// ---- Following ----

void CarTypeViewController::followSeries(const kit::Value& series) {
    carType = series["series"].stringValue();
    carID = kit::leadingInteger(series["id"].stringValue());
    if (UserCarInfo::contains(carID)) {
        kit::ProgressHUD::showErrorWithStatus("您已关注过该车型");
        return;
    }
    if (carCoutn >= kMostFollowed) {
        kit::ProgressHUD::showErrorWithStatus("您最多可关注10个车型");
        return;
    }
    kit::ProgressHUD::showWithStatus("关注中");
    auto weak = weakSelf<CarTypeViewController>(this);
    WebService::attentionCarWithcar_type_ids(
        carID, kFollowOp, kOwnerCert, "",
        [weak](kit::Value reply, kit::Value status) {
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
    ++carCoutn;
    auto certify = std::make_shared<CarFriendController>();
    certify->carID = carID;
    certify->carNameStr = carType;
    certify->carIcon = carImgUrl;
    if (auto nav = navigationController()) nav->pushViewController(certify, true);
}

// ---- The sliding series table ----

void CarTypeViewController::showCar() {
    rightTableView->hidden = false;
    const double w = screenWidth();
    auto panel = rightTableView;
    kit::View::animate(0.3, [panel, w] { panel->setFrame({60, kNavigationHeight, w - 60, listHeight()}); });
}

void CarTypeViewController::hideCar() {
    if (!rightTableView) return;
    const double w = screenWidth();
    auto panel = rightTableView;
    kit::View::animate(
        0.3, [panel, w] { panel->setFrame({w + 10, kNavigationHeight, w - 60, listHeight()}); },
        [weakPanel = std::weak_ptr<kit::TableView>(panel), w](bool) {
            // A panel shown again meanwhile stays.
            auto p = weakPanel.lock();
            if (p && p->frame().x >= w) p->hidden = true;
        });
}

void CarTypeViewController::panGestuan(kit::PanGestureRecognizer& pan) {
    const double dx = pan.translationInView().x;
    const double centerX = rightTableView->center().x;
    if (rightCenter > centerX + dx) {
        showCar();
    } else {
        rightTableView->setCenter({centerX + dx, rightTableView->center().y});
    }
    pan.setTranslation({0, 0});
    if (pan.state() == kit::GestureRecognizer::State::Ended) {
        if (rightCenter + kHideDistance <= rightTableView->center().x + dx) hideCar();
        else showCar();
    }
}

bool CarTypeViewController::shouldBegin(kit::GestureRecognizer& recognizer) {
    auto* pan = dynamic_cast<kit::PanGestureRecognizer*>(&recognizer);
    if (!pan) return true;
    const kit::Point t = pan->translationInView();
    return std::abs(t.x) > std::abs(t.y);
}

}  // namespace client
