/*
 * Turns a brand id into the sections of one table. A load sends a numbered request, its reply is
 * split by showSeries into two parallel lists, and the table callbacks read those lists by section
 * index. buildSeriesTable must come before a load, since it sets the table, the hint and the weak
 * self that the reply handlers lock. A tapped row goes back to the derived screen through
 * didSelectSeries.
 */
#include "src/cars/CarSeriesTable.h"

#include "kit/foundation/Screen.h"
#include "kit/media/ImageLoader.h"
#include "src/cars/CarSectionHeader.h"
#include "src/net/CarRequest.h"
#include "src/ui/BrandCarInfoCell.h"
#include "src/ui/ColorExtensions.h"

namespace client {

void CarSeriesTable::buildSeriesTable(const kit::Rect& frame, const kit::Rect& hintFrame,
                                      const std::shared_ptr<CarSeriesTable>& self) {
    // Kept weak because this source owns the table and should not own itself. Until it is set, the
    // reply handlers lock nothing and drop their replies.
    self_ = self;
    rightTableView = std::make_shared<kit::TableView>(frame);
    rightTableView->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
    rightTableView->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
    rightTableView->registerCell("carInfo_cell", [] { return std::make_shared<BrandCarInfoCell>(); });
    rightTableView->delaysContentTouches = false;
    rightTableView->setTableFooterView(std::make_shared<kit::View>());
    rightTableView->separatorColor = colorWithHexString("#e6e6e6", 1);

    notCarView = std::make_shared<NoCarView>(hintFrame);
    notCarView->setHintText("暂无车系");
    // As a subview of the table, the hint moves and hides with it.
    rightTableView->addSubview(notCarView);
}

void CarSeriesTable::loadBrandAllCarWithBiz_id(const std::string& brandId) {
    // If brand A goes out as request 1 and brand B as request 2, A's late answer carries 1, no
    // longer matches the counter and is dropped. The failure handler makes the same test, so an
    // old error can't end the newer load.
    const std::uint64_t request = ++seriesRequest_;
    std::weak_ptr<CarSeriesTable> weak = self_;
    CarRequest::getcarBrandListWithOp_type(
        2, kit::leadingInteger(brandId),
        [weak, request](kit::Value reply, kit::Value) {
            auto source = weak.lock();
            // A slower reply for a brand tapped earlier must not cover the latest one.
            if (!source || request != source->seriesRequest_) return;
            source->seriesLoadEnded();
            source->showSeries(reply["datas"]);
        },
        [weak, request](const kit::HttpError&) {
            auto source = weak.lock();
            if (!source || request != source->seriesRequest_) return;
            source->seriesLoadEnded();
            source->rightTableView->reloadData();
        });
}

// Both lists grow together, so one index gives a maker and its series. If the second of two groups
// has no series array, the table gets two sections, the second without rows, or just one section
// when keepsMakersWithoutSeries is false. A reply that is not an array leaves both lists empty,
// which brings up the hint.
void CarSeriesTable::showSeries(const kit::Value& groups) {
    carManufacturerArr.clear();
    carInfoArr = kit::Value::array();
    if (groups.isArray()) {
        for (const kit::Value& group : groups.arr()) {
            const kit::Value& series = group["serieses"];
            if (!series.isArray() && !keepsMakersWithoutSeries) continue;
            carManufacturerArr.push_back(group.get("firm").stringValue());
            // The empty array holds the maker's place; without it later makers would be paired
            // with the wrong series.
            carInfoArr.push(series.isArray() ? series : kit::Value::array());
        }
    }
    rightTableView->reloadData();
}

// Returns null for a section or row outside the lists. The pointer leads into carInfoArr, so it
// must not be kept across showSeries, which replaces that array.
const kit::Value* CarSeriesTable::seriesAt(const kit::IndexPath& ip) const {
    if (ip.section < 0 || std::size_t(ip.section) >= carInfoArr.size()) return nullptr;
    const kit::Value& group = carInfoArr.at(std::size_t(ip.section));
    if (!group.isArray() || ip.row < 0 || std::size_t(ip.row) >= group.size()) return nullptr;
    return &group.at(std::size_t(ip.row));
}

int CarSeriesTable::numberOfSections(kit::TableView&) {
    const int count = int(carInfoArr.size());
    // The hint is updated here because the table asks for its section count when it reloads. A
    // maker with no series still counts as a section and keeps the hint hidden.
    notCarView->hidden = count != 0;
    return count;
}

int CarSeriesTable::numberOfRows(kit::TableView&, int section) {
    if (section < 0 || std::size_t(section) >= carInfoArr.size()) return 0;
    const kit::Value& group = carInfoArr.at(std::size_t(section));
    return group.isArray() ? int(group.size()) : 0;
}

std::shared_ptr<kit::TableViewCell> CarSeriesTable::cellForRow(kit::TableView& table, const kit::IndexPath& ip) {
    // The unchecked cast relies on buildSeriesTable registering BrandCarInfoCell under this same
    // identifier.
    auto cell = std::static_pointer_cast<BrandCarInfoCell>(table.dequeueReusableCell("carInfo_cell", ip));
    if (const kit::Value* series = seriesAt(ip)) {
        kit::ImageLoader::shared().setImage(cell->carImg, series->get("image").stringValue(),
                                            kit::Image::named("co_pic_default", {70, 55}));
        cell->carName->setText(series->get("series").stringValue());
        cell->carPrice->setText(series->get("priceRange").stringValue());
    }
    return cell;
}

std::optional<double> CarSeriesTable::heightForRow(kit::TableView&, const kit::IndexPath&) {
    return BrandCarInfoCell::kRowHeight;
}

// Must match the 30-point band that makeCarSectionHeader builds.
std::optional<double> CarSeriesTable::heightForHeader(kit::TableView&, int) { return kHeaderHeight; }

std::shared_ptr<kit::View> CarSeriesTable::viewForHeader(kit::TableView&, int section) {
    const std::string maker =
        section >= 0 && std::size_t(section) < carManufacturerArr.size() ? carManufacturerArr[std::size_t(section)] : "";
    // On a 375-point screen the label is 295 wide, so from x 15 it ends at 310, inside the
    // 315-point panel.
    return makeCarSectionHeader(makerHeaderX, kit::Screen::main().width - 80, maker);
}

void CarSeriesTable::didSelectRow(kit::TableView& table, const kit::IndexPath& ip) {
    // Deselecting comes first so that the highlight clears even if the row has no series behind
    // it.
    table.deselectRow(ip, true);
    const kit::Value* series = seriesAt(ip);
    if (!series) return;
    // A copy: the screen may reload the list while it handles the tap.
    const kit::Value picked = *series;
    didSelectSeries(picked);
}

}  // namespace client
