#include "src/cars/CarChooseSeriesController.h"

#include "kit/foundation/Screen.h"
#include "kit/media/ImageLoader.h"
#include "kit/ui/NavigationController.h"
#include "src/cars/CarChooseCarController.h"
#include "src/net/CarRequest.h"
#include "src/ui/BrandCarInfoCell.h"
#include "src/ui/ColorExtensions.h"

namespace client {

void CarChooseSeriesController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle("车系选择");
    carManufacturerArr.clear();
    carInfoArr = kit::Value::array();
    const auto& screen = kit::Screen::main();
    auto self = std::dynamic_pointer_cast<CarChooseSeriesController>(shared_from_this());

    rightTableView = std::make_shared<kit::TableView>(
        kit::Rect(0, kNavigationHeight, screen.width, screen.height - kNavigationHeight));
    rightTableView->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
    rightTableView->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
    rightTableView->registerCell("carInfo_cell", [] { return std::make_shared<BrandCarInfoCell>(); });
    rightTableView->delaysContentTouches = false;
    rightTableView->setTableFooterView(std::make_shared<kit::View>());
    rightTableView->separatorColor = colorWithHexString("#e6e6e6", 1);
    view()->addSubview(rightTableView);

    notCarView = std::make_shared<NoCarView>(kit::Rect(0, 0, screen.width, screen.height - 113));
    notCarView->setHintText("暂无车系");
    rightTableView->addSubview(notCarView);

    activityView = std::make_shared<kit::ActivityIndicator>(kit::ActivityIndicator::Style::Gray);
    activityView->color = kit::Color::gray(0.5);
    activityView->sizeToFit();
    activityView->setCenter({screen.width / 2, screen.height / 2});
    view()->addSubview(activityView);

    loadSeries();
}

void CarChooseSeriesController::loadSeries() {
    activityView->startAnimating();
    std::weak_ptr<CarChooseSeriesController> weak =
        std::static_pointer_cast<CarChooseSeriesController>(shared_from_this());
    CarRequest::getcarBrandListWithOp_type(
        2, kit::leadingInteger(brandID),
        [weak](kit::Value reply, kit::Value) {
            if (auto self = weak.lock()) self->showSeries(reply["datas"]);
        },
        [weak](const kit::HttpError&) {
            auto self = weak.lock();
            if (!self) return;
            self->activityView->stopAnimating();
            self->rightTableView->reloadData();
        });
}

void CarChooseSeriesController::showSeries(const kit::Value& groups) {
    activityView->stopAnimating();
    carManufacturerArr.clear();
    carInfoArr = kit::Value::array();
    if (groups.isArray()) {
        for (const kit::Value& group : groups.arr()) {
            // A maker without its series list has nothing to show.
            if (!group["serieses"].isArray()) continue;
            carManufacturerArr.push_back(group["firm"].stringValue());
            carInfoArr.push(group["serieses"]);
        }
    }
    rightTableView->reloadData();
}

const kit::Value* CarChooseSeriesController::seriesAt(const kit::IndexPath& ip) const {
    if (ip.section < 0 || std::size_t(ip.section) >= carInfoArr.size()) return nullptr;
    const kit::Value& group = carInfoArr.at(std::size_t(ip.section));
    if (ip.row < 0 || std::size_t(ip.row) >= group.size()) return nullptr;
    return &group.at(std::size_t(ip.row));
}

int CarChooseSeriesController::numberOfSections(kit::TableView&) {
    const int count = int(carInfoArr.size());
    notCarView->hidden = count > 0;
    return count;
}

int CarChooseSeriesController::numberOfRows(kit::TableView&, int section) {
    if (section < 0 || std::size_t(section) >= carInfoArr.size()) return 0;
    return int(carInfoArr.at(std::size_t(section)).size());
}

std::shared_ptr<kit::TableViewCell> CarChooseSeriesController::cellForRow(kit::TableView& table,
                                                                          const kit::IndexPath& ip) {
    auto cell = std::static_pointer_cast<BrandCarInfoCell>(table.dequeueReusableCell("carInfo_cell", ip));
    if (const kit::Value* series = seriesAt(ip)) {
        kit::ImageLoader::shared().setImage(cell->carImg, (*series)["image"].stringValue(),
                                            kit::Image::named("co_pic_default", {70, 55}));
        cell->carName->setText((*series)["series"].stringValue());
        cell->carPrice->setText((*series)["priceRange"].stringValue());
    }
    return cell;
}

std::optional<double> CarChooseSeriesController::heightForRow(kit::TableView&, const kit::IndexPath&) {
    return BrandCarInfoCell::kRowHeight;
}

std::optional<double> CarChooseSeriesController::heightForHeader(kit::TableView&, int) {
    return kSectionHeaderHeight;
}

std::shared_ptr<kit::View> CarChooseSeriesController::viewForHeader(kit::TableView&, int section) {
    const double w = kit::Screen::main().width;
    auto header = std::make_shared<kit::View>(kit::Rect(0, 0, w, kSectionHeaderHeight));
    header->backgroundColor = colorWithHexString("#F5F5F5", 1);
    auto label = std::make_shared<kit::Label>(kit::Rect(15, 8.5, w - 80, 13));
    label->font = kit::Font::system(13);
    label->textColor = colorWithHexString("#999999", 1);
    if (section >= 0 && std::size_t(section) < carManufacturerArr.size()) {
        label->setText(carManufacturerArr[std::size_t(section)]);
    }
    header->addSubview(label);
    return header;
}

void CarChooseSeriesController::didSelectRow(kit::TableView& table, const kit::IndexPath& ip) {
    table.deselectRow(ip, true);
    const kit::Value* series = seriesAt(ip);
    auto nav = navigationController();
    if (!series || !nav) return;
    auto next = std::make_shared<CarChooseCarController>();
    next->setChooseStyle(chooseStyle);
    next->setTitleString((*series)["series"].stringValue());
    next->setSeriesID((*series)["id"].stringValue());
    nav->pushViewController(next, true);
}

}  // namespace client
