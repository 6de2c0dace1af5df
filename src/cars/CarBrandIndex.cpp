/*
 * Connects three parts: the car-list cache that delivers brands, the rail that shows them, and the
 * owner that hears of taps. attach must come first, then loadData; the cache answers through
 * callbacks that end in showBrands or showNoNetwork. The table methods read just the sections
 * copied in by showBrands, so letters and brand groups have to stay in step by position. The
 * index, its rail and the callbacks refer to each other weakly, so none of these links prolongs a
 * lifetime.
 */
#include "src/cars/CarBrandIndex.h"

#include "kit/foundation/Screen.h"
#include "kit/media/ImageLoader.h"
#include "kit/ui/GestureRecognizer.h"
#include "src/cars/CarSectionHeader.h"
#include "src/ui/BrandCarCell.h"

namespace client {

void CarBrandIndex::attach(const std::shared_ptr<Letterrail>& rail, const std::shared_ptr<CarBrandIndex>& self) {
    // Kept as a weak reference because the index would otherwise own itself. The load and retry
    // callbacks are built from it, so attach has to run before the first loadData.
    self_ = self;
    rail_ = rail;
    rail->tableView->registerCell("car_cell", [] { return std::make_shared<BrandCarCell>(); });
    rail->setDelegate(std::static_pointer_cast<LetterrailDelegate>(self));
}

void CarBrandIndex::loadData() {
    // The cache object and its callbacks are made once and reused, so a retry goes through the
    // same object.
    if (!carList_) {
        carList_ = std::make_shared<CarListCache>();
        std::weak_ptr<CarBrandIndex> weak = self_;
        // The load may finish after the screen has gone; the lock then fails and the result is
        // dropped.
        carList_->onLoaded = [weak](const CarBrandSections& sections) {
            if (auto index = weak.lock()) index->showBrands(sections);
        };
        carList_->onFailed = [weak] {
            if (auto index = weak.lock()) index->showNoNetwork();
        };
    }
    carList_->loadData();
}

void CarBrandIndex::showBrands(const CarBrandSections& sections) {
    // Assigns only the inherited sections part, replacing letters and groups together and leaving
    // the callbacks and the retry view untouched. Pointers from brandAt do not outlive this.
    static_cast<CarBrandSections&>(*this) = sections;
    // A load starting over reports an empty list first: the retry view stays
    // until brands arrive.
    if (noDataView && !sections.indexArr.empty()) noDataView->hidden = true;
    if (auto rail = rail_.lock()) rail->reloadData();
}

void CarBrandIndex::showNoNetwork() {
    auto rail = rail_.lock();
    if (!rail) return;
    // noNetworkInset is read only here, so an owner must set it before the first failure. The 113
    // it starts with makes the view 554 high on a screen of 667.
    if (!noDataView) {
        const auto& screen = kit::Screen::main();
        noDataView = NoDataView::initWithFrame({0, 0, screen.width, screen.height - noNetworkInset}, rail,
                                               "当前网络不可用，请检查");
        auto tap = std::make_shared<kit::TapGestureRecognizer>();
        std::weak_ptr<CarBrandIndex> weak = self_;
        // The recognizer is held by the view, which the index holds; the weak reference keeps that
        // from closing into a cycle.
        tap->addTarget(noDataView.get(), [weak](kit::GestureRecognizer&) {
            if (auto index = weak.lock()) index->loadData();
        });
        noDataView->addGestureRecognizer(tap);
    }
    noDataView->clickToRefresh();
    if (noDataView->freshLabel) noDataView->freshLabel->hidden = false;
    noDataView->hidden = false;
}

// Finds the record for a row, or null when the section or row is out of range or the group is not
// an array. The pointer leads into carBrandListArr, so use it at once or copy the record.
const kit::Value* CarBrandIndex::brandAt(const kit::IndexPath& ip) const {
    // The sign is tested before the cast, as -1 turned into size_t would become a huge index.
    if (ip.section < 0 || std::size_t(ip.section) >= carBrandListArr.size()) return nullptr;
    const kit::Value& group = carBrandListArr.at(std::size_t(ip.section));
    if (!group.isArray() || ip.row < 0 || std::size_t(ip.row) >= group.size()) return nullptr;
    return &group.at(std::size_t(ip.row));
}

std::vector<std::string> CarBrandIndex::sectionIndexTitlesForABELTableView(Letterrail&) { return indexArr; }

std::string CarBrandIndex::titleString(int section) {
    // An index beyond the letters gives an empty title instead of reading past the end.
    return section >= 0 && std::size_t(section) < indexArr.size() ? indexArr[std::size_t(section)] : "";
}

void CarBrandIndex::scrollerEnabled() {
    // Reports the end of a touch on the strip: scrolling is enabled again, hence false.
    // scrollerDisable is the opposite case.
    if (onStripTouch) onStripTouch(false);
}

void CarBrandIndex::scrollerDisable() {
    if (onStripTouch) onStripTouch(true);
}

int CarBrandIndex::numberOfSections(kit::TableView&) { return int(carBrandListArr.size()); }

int CarBrandIndex::numberOfRows(kit::TableView&, int section) {
    // Uses the same limits as brandAt, so a group that is not an array counts as having no rows.
    if (section < 0 || std::size_t(section) >= carBrandListArr.size()) return 0;
    const kit::Value& group = carBrandListArr.at(std::size_t(section));
    return group.isArray() ? int(group.size()) : 0;
}

std::shared_ptr<kit::TableViewCell> CarBrandIndex::cellForRow(kit::TableView& table, const kit::IndexPath& ip) {
    // The unchecked cast relies on attach having registered "car_cell" with a factory that makes
    // BrandCarCell.
    auto cell = std::static_pointer_cast<BrandCarCell>(table.dequeueReusableCell("car_cell", ip));
    if (const kit::Value* brand = brandAt(ip)) {
        kit::ImageLoader::shared().setImage(cell->carLogoImg, brand->get("icon").stringValue(),
                                            kit::Image::named("co_pic_default", {40, 40}));
        cell->carName->setText(brand->get("name").stringValue());
    }
    return cell;
}

std::optional<std::string> CarBrandIndex::titleForHeader(kit::TableView&, int section) { return titleString(section); }

std::optional<double> CarBrandIndex::heightForRow(kit::TableView&, const kit::IndexPath&) {
    return BrandCarCell::kRowHeight;
}

std::optional<double> CarBrandIndex::heightForHeader(kit::TableView&, int) { return kHeaderHeight; }

std::shared_ptr<kit::View> CarBrandIndex::viewForHeader(kit::TableView&, int section) {
    return makeCarSectionHeader(15, 20, titleString(section));
}

void CarBrandIndex::didSelectRow(kit::TableView& table, const kit::IndexPath& ip) {
    // Done before the checks, so the highlight goes even when there is no brand or no listener.
    table.deselectRow(ip, true);
    const kit::Value* brand = brandAt(ip);
    if (!brand || !onSelectBrand) return;
    // A copy: the owner may reload the list while it handles the tap.
    const kit::Value picked = *brand;
    onSelectBrand(picked);
}

}  // namespace client
