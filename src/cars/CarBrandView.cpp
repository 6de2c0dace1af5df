#include "src/cars/CarBrandView.h"

#include "kit/foundation/Screen.h"
#include "kit/media/ImageLoader.h"
#include "kit/ui/GestureRecognizer.h"
#include "src/ui/BrandCarCell.h"
#include "src/ui/ColorExtensions.h"

namespace client {

CarBrandView::CarBrandView(const kit::Rect& frame) : kit::View(frame) {
    carTableView = std::make_shared<Letterrail>(bounds());
    carTableView->tableView->scrollsToTop = false;
    carTableView->tableView->registerCell("car_cell", [] { return std::make_shared<BrandCarCell>(); });
    addSubview(carTableView);
}

std::shared_ptr<CarBrandView> CarBrandView::initWithFrame(const kit::Rect& frame) {
    auto view = std::make_shared<CarBrandView>(frame);
    view->carTableView->setDelegate(std::static_pointer_cast<LetterrailDelegate>(view));
    view->loadData();
    return view;
}

void CarBrandView::loadData() {
    if (!carList_) {
        carList_ = std::make_shared<CarListCache>();
        std::weak_ptr<CarBrandView> weak = std::static_pointer_cast<CarBrandView>(shared_from_this());
        carList_->onLoaded = [weak](const CarBrandSections& sections) {
            auto self = weak.lock();
            if (!self) return;
            self->indexArr = sections.indexArr;
            self->carBrandListArr = sections.carBrandListArr;
            if (self->noDataView && !sections.indexArr.empty()) self->noDataView->hidden = true;
            self->carTableView->reloadData();
        };
        carList_->onFailed = [weak] {
            if (auto self = weak.lock()) self->showNoNetwork();
        };
    }
    carList_->loadData();
}

void CarBrandView::showNoNetwork() {
    const auto& screen = kit::Screen::main();
    if (!noDataView) {
        noDataView = NoDataView::initWithFrame({0, 0, screen.width, screen.height - 64 - 49}, carTableView,
                                               "当前网络不可用，请检查");
        auto tap = std::make_shared<kit::TapGestureRecognizer>();
        std::weak_ptr<CarBrandView> weak = std::static_pointer_cast<CarBrandView>(shared_from_this());
        tap->addTarget(noDataView.get(), [weak](kit::GestureRecognizer&) {
            if (auto self = weak.lock()) self->loadData();
        });
        noDataView->addGestureRecognizer(tap);
    }
    noDataView->clickToRefresh();
    if (noDataView->freshLabel) noDataView->freshLabel->hidden = false;
    noDataView->hidden = false;
}

std::vector<std::string> CarBrandView::sectionIndexTitlesForABELTableView(Letterrail&) { return indexArr; }

std::string CarBrandView::titleString(int section) {
    return section >= 0 && std::size_t(section) < indexArr.size() ? indexArr[std::size_t(section)] : "";
}

int CarBrandView::numberOfSections(kit::TableView&) { return int(carBrandListArr.size()); }

int CarBrandView::numberOfRows(kit::TableView&, int section) {
    if (section < 0 || std::size_t(section) >= carBrandListArr.size()) return 0;
    return int(carBrandListArr.at(std::size_t(section)).size());
}

std::shared_ptr<kit::TableViewCell> CarBrandView::cellForRow(kit::TableView& table, const kit::IndexPath& ip) {
    auto cell = std::static_pointer_cast<BrandCarCell>(table.dequeueReusableCell("car_cell", ip));
    const kit::Value& brand = carBrandListArr.at(std::size_t(ip.section)).at(std::size_t(ip.row));
    kit::ImageLoader::shared().setImage(cell->carLogoImg, brand["icon"].stringValue(),
                                        kit::Image::named("co_pic_default", {40, 40}));
    cell->carName->setText(brand["name"].stringValue());
    return cell;
}

std::optional<std::string> CarBrandView::titleForHeader(kit::TableView&, int section) { return titleString(section); }

std::optional<double> CarBrandView::heightForRow(kit::TableView&, const kit::IndexPath&) {
    return BrandCarCell::kRowHeight;
}

std::optional<double> CarBrandView::heightForHeader(kit::TableView&, int) { return 30; }

std::shared_ptr<kit::View> CarBrandView::viewForHeader(kit::TableView&, int section) {
    auto header = std::make_shared<kit::View>(kit::Rect(0, 0, kit::Screen::main().width, 30));
    header->backgroundColor = colorWithHexString("#F5F5F5", 1);
    auto label = std::make_shared<kit::Label>(kit::Rect(15, 8.5, 20, 13));
    label->font = kit::Font::system(13);
    label->textColor = colorWithHexString("#999999", 1);
    label->setText(titleString(section));
    header->addSubview(label);
    return header;
}

void CarBrandView::didSelectRow(kit::TableView& table, const kit::IndexPath& ip) {
    table.deselectRow(ip, true);
    if (std::size_t(ip.section) >= carBrandListArr.size()) return;
    const kit::Value& group = carBrandListArr.at(std::size_t(ip.section));
    if (std::size_t(ip.row) >= group.size()) return;
    if (auto d = delegate.lock()) d->didSelectedBrandID(group.at(std::size_t(ip.row))["id"].stringValue());
}

}  // namespace client
