// The brand page of the car tab: the brand index and the series panel.

#include <cmath>

#include "kit/foundation/Screen.h"
#include "kit/media/ImageLoader.h"
#include "kit/services/Analytics.h"
#include "kit/ui/NavigationController.h"
#include "src/cars/CarViewController.h"
#include "src/net/CarRequest.h"
#include "src/ui/BrandCarCell.h"
#include "src/ui/BrandCarInfoCell.h"
#include "src/ui/ColorExtensions.h"
#include "src/ui/ScreenRouter.h"

namespace client {

namespace {

double screenWidth() { return kit::Screen::main().width; }
double panelHeight() { return kit::Screen::main().height - 113; }
double pageHeight() { return kit::Screen::main().height - 64 - 49; }

std::shared_ptr<kit::View> carSectionHeader(double labelX, double labelWidth, const std::string& text) {
    auto header = std::make_shared<kit::View>(kit::Rect(0, 0, screenWidth(), 30));
    header->backgroundColor = colorWithHexString("#F5F5F5", 1);
    auto label = std::make_shared<kit::Label>(kit::Rect(labelX, 8.5, labelWidth, 13));
    label->font = kit::Font::system(13);
    label->textColor = colorWithHexString("#999999", 1);
    label->setText(text);
    header->addSubview(label);
    return header;
}

}  // namespace

void CarViewController::buildBrandPage() {
    const double w = screenWidth();
    auto self = std::dynamic_pointer_cast<CarViewController>(shared_from_this());
    carManufacturerArr.clear();
    carInfoArr = kit::Value::array();

    carBrandView = std::make_shared<kit::View>(kit::Rect(w, 0, w, pageHeight()));
    carBrandView->backgroundColor = kit::Color::rgb(245, 245, 245);
    rootScroll->addSubview(carBrandView);

    carTableView = std::make_shared<Letterrail>(kit::Rect(0, 0, w, pageHeight()));
    carTableView->setDelegate(std::static_pointer_cast<LetterrailDelegate>(self));
    carTableView->tableView->registerCell("car_cell", [] { return std::make_shared<BrandCarCell>(); });
    carBrandView->addSubview(carTableView);

    rightCenter = w * 0.5 + 30;
    rightTableView = std::make_shared<kit::TableView>(kit::Rect(w + 10, 0, w - 60, panelHeight()));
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
    pan->addTarget(self, [this](kit::GestureRecognizer& g) { panGestuan(static_cast<kit::PanGestureRecognizer&>(g)); });
    pan->delegate = std::static_pointer_cast<kit::GestureRecognizerDelegate>(self);
    rightTableView->addGestureRecognizer(pan);
    carBrandView->addSubview(rightTableView);

    notCarView = std::make_shared<NoCarView>(kit::Rect(0, 0, w - 60, panelHeight()));
    notCarView->setHintText("暂无车系");
    rightTableView->addSubview(notCarView);
}

void CarViewController::loadData() {
    if (!carList_) {
        carList_ = std::make_shared<CarListCache>();
        std::weak_ptr<CarViewController> weak = std::dynamic_pointer_cast<CarViewController>(shared_from_this());
        carList_->onLoaded = [weak](const CarBrandSections& sections) {
            if (auto screen = weak.lock()) screen->showBrands(sections);
        };
        carList_->onFailed = [weak] {
            if (auto screen = weak.lock()) screen->showNoNetwork();
        };
    }
    carList_->loadData();
}

void CarViewController::showBrands(const CarBrandSections& sections) {
    brands = sections;
    if (noNetworkView && !sections.indexArr.empty()) noNetworkView->hidden = true;
    carTableView->reloadData();
}

void CarViewController::showNoNetwork() {
    if (!noNetworkView) {
        noNetworkView = NoDataView::initWithFrame({0, 0, screenWidth(), pageHeight()}, carTableView,
                                                  "当前网络不可用，请检查");
        auto tap = std::make_shared<kit::TapGestureRecognizer>();
        std::weak_ptr<CarViewController> weak = std::dynamic_pointer_cast<CarViewController>(shared_from_this());
        tap->addTarget(noNetworkView.get(), [weak](kit::GestureRecognizer&) {
            if (auto screen = weak.lock()) screen->loadData();
        });
        noNetworkView->addGestureRecognizer(tap);
    }
    noNetworkView->clickToRefresh();
    if (noNetworkView->freshLabel) noNetworkView->freshLabel->hidden = false;
    noNetworkView->hidden = false;
}

bool CarViewController::isBrandTable(const kit::TableView& table) const {
    return carTableView && &table == carTableView->tableView.get();
}

std::vector<std::string> CarViewController::sectionIndexTitlesForABELTableView(Letterrail&) { return brands.indexArr; }

std::string CarViewController::titleString(int section) {
    return section >= 0 && std::size_t(section) < brands.indexArr.size() ? brands.indexArr[std::size_t(section)] : "";
}

void CarViewController::scrollerDisable() { rootScroll->scrollEnabled = false; }
void CarViewController::scrollerEnabled() { rootScroll->scrollEnabled = true; }

int CarViewController::numberOfSections(kit::TableView& table) {
    if (isBrandTable(table)) return int(brands.carBrandListArr.size());
    const int count = int(carInfoArr.size());
    notCarView->hidden = count != 0;
    return count;
}

int CarViewController::numberOfRows(kit::TableView& table, int section) {
    const kit::Value& groups = isBrandTable(table) ? brands.carBrandListArr : carInfoArr;
    if (section < 0 || std::size_t(section) >= groups.size()) return 0;
    const kit::Value& rows = groups.at(std::size_t(section));
    return rows.isArray() ? int(rows.size()) : 0;
}

std::shared_ptr<kit::TableViewCell> CarViewController::cellForRow(kit::TableView& table, const kit::IndexPath& ip) {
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

std::optional<std::string> CarViewController::titleForHeader(kit::TableView& table, int section) {
    if (isBrandTable(table)) return titleString(section);
    return std::nullopt;
}

std::optional<double> CarViewController::heightForRow(kit::TableView& table, const kit::IndexPath&) {
    return isBrandTable(table) ? BrandCarCell::kRowHeight : BrandCarInfoCell::kRowHeight;
}

std::optional<double> CarViewController::heightForHeader(kit::TableView&, int) { return 30; }

std::optional<double> CarViewController::heightForFooter(kit::TableView& table, int) {
    if (isBrandTable(table)) return std::nullopt;
    return 0;
}

std::shared_ptr<kit::View> CarViewController::viewForHeader(kit::TableView& table, int section) {
    if (isBrandTable(table)) return carSectionHeader(15, 20, titleString(section));
    const std::string maker =
        section >= 0 && std::size_t(section) < carManufacturerArr.size() ? carManufacturerArr[std::size_t(section)] : "";
    return carSectionHeader(10, screenWidth() - 80, maker);
}

void CarViewController::didSelectRow(kit::TableView& table, const kit::IndexPath& ip) {
    table.deselectRow(ip, true);
    if (isBrandTable(table)) {
        const kit::Value& brand = brands.carBrandListArr.at(std::size_t(ip.section)).at(std::size_t(ip.row));
        kit::Analytics::event("Brand_Select_Car");
        showCar();
        loadBrandAllCarWithBiz_id(brand["id"].stringValue());
        return;
    }
    const kit::Value& series = carInfoArr.at(std::size_t(ip.section)).at(std::size_t(ip.row));
    kit::Analytics::event("Finsh_Brand_Select_Car");
    if (auto nav = navigationController()) {
        ScreenRouter::push(*nav, "carSeries", series["series"].stringValue(),
                           kit::Value{{"car_seriesNameStr", series["series"].stringValue()},
                                      {"car_seriesPriceStr", series["priceRange"].stringValue()},
                                      {"carID", series["id"].stringValue()}});
    }
}

void CarViewController::loadBrandAllCarWithBiz_id(const std::string& brandId) {
    const std::uint64_t request = ++seriesRequest_;
    std::weak_ptr<CarViewController> weak = std::dynamic_pointer_cast<CarViewController>(shared_from_this());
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

void CarViewController::showCar() {
    rightTableView->hidden = false;
    const double w = screenWidth();
    auto panel = rightTableView;
    kit::View::animate(0.3, [panel, w] { panel->setFrame({60, 0, w - 60, panelHeight()}); });
}

void CarViewController::hideCar() {
    if (!rightTableView) return;
    const double w = screenWidth();
    auto panel = rightTableView;
    kit::View::animate(
        0.3, [panel, w] { panel->setFrame({w + 10, 0, w - 60, panelHeight()}); },
        [weakPanel = std::weak_ptr<kit::TableView>(panel), w](bool) {
            // A panel shown again meanwhile stays.
            auto p = weakPanel.lock();
            if (p && p->frame().x >= w) p->hidden = true;
        });
}

void CarViewController::panGestuan(kit::PanGestureRecognizer& pan) {
    const double t = pan.translationInView().x;
    const double c = rightTableView->center().x;
    if (rightCenter > c + t) {
        showCar();
    } else {
        rightTableView->setCenter({c + t, rightTableView->center().y});
    }
    pan.setTranslation({0, 0});
    if (pan.state() == kit::GestureRecognizer::State::Ended) {
        if (rightTableView->center().x + t >= rightCenter + kHideDistance) hideCar();
        else showCar();
    }
}

bool CarViewController::shouldBegin(kit::GestureRecognizer& recognizer) {
    auto* pan = dynamic_cast<kit::PanGestureRecognizer*>(&recognizer);
    if (!pan) return true;
    const kit::Point t = pan->translationInView();
    return std::abs(t.x) > std::abs(t.y);
}

}  // namespace client
