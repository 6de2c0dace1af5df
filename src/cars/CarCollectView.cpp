/*
 * Shows a list of records with one table section per record, and runs its refresh, edit and delete
 * behaviour. Pulling or scrolling changes the page number and asks the delegate for data; the host
 * fills dataSource, and cellForRow turns records into cells. In edit mode, taps collect whole
 * records in deleteArr, which reloadData removes from the list and sends to the service for
 * deletion. A refused or failed deletion goes through restore. Rows and choices are matched by
 * comparing record values, not positions.
 */
#include "src/cars/CarCollectView.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "kit/foundation/Screen.h"
#include "kit/ui/Toast.h"
#include "src/cars/CarCollectCell.h"
#include "src/cars/CarCollectModel.h"
#include "src/net/CarRequest.h"
#include "src/session/CollectionData.h"

namespace client {

namespace {

const kit::Color kPage = kit::Color::rgb(245, 245, 245);

}  // namespace

std::shared_ptr<CarCollectView> CarCollectView::initWithFrame(const kit::Rect& frame) {
    auto view = std::make_shared<CarCollectView>(frame);
    view->build();
    return view;
}

// Wiring waits for build(), because shared_from_this needs an object already owned by a
// shared_ptr, which is not yet so inside a constructor. Create the view through initWithFrame.
CarCollectView::CarCollectView(const kit::Rect& frame) : kit::View(frame) {}

void CarCollectView::build() {
    auto self = std::static_pointer_cast<CarCollectView>(shared_from_this());
    backgroundColor = kPage;
    table = std::make_shared<kit::TableView>(bounds(), kit::TableView::Style::Grouped);
    table->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
    table->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
    table->setEditing(false);
    table->separatorColor = kit::Color::rgb(230, 230, 230);
    table->separatorInset = {0, 0, 0, 0};
    table->backgroundColor = kPage;
    table->registerCell(CarCollectCell::kReuseIdentifier, [] { return std::make_shared<CarCollectCell>(); });
    addSubview(table);

    // At this point collcectType still has its default, so the key is "carCollect4" until
    // setCollcectType replaces it.
    header = TugloadHeader::headerWithRefreshingTarget<TugloadFrameHeader>(self, &CarCollectView::dropView,
                                                                           "carCollect" + std::to_string(collcectType));
    table->setRefreshHeader(header);
    footer = TugloadFooter::footerWithRefreshingTarget<TugloadBackNormalFooter>(self, &CarCollectView::loadMore);
    footer->setNormalRefreshOffY(kEarlyLoadDistance);
    table->setRefreshFooter(footer);
    header->beginRefreshing();
}

// Needs the header that build() makes, so it can only be called on a view from initWithFrame.
void CarCollectView::setCollcectType(std::int64_t type) {
    collcectType = type;
    header->setLastUpdatedTimeKey(TugloadHeader::lastUpdatedTimeKeyFor("carCollect" + std::to_string(type)));
}

// The page is set before the delegate is told, so a host that reads it in the callback asks for
// page 1. loadMore keeps the same order with the next page.
void CarCollectView::dropView() {
    page = 1;
    if (auto d = delegate.lock()) d->dropViewDidBeginRefreshing(collcectType);
}

void CarCollectView::loadMore() {
    page += 1;
    if (auto d = delegate.lock()) d->loadMoreData(collcectType);
}

// Compares the whole record, so two rows with equal content count as the same choice.
bool CarCollectView::chosen(const kit::Value& record) const {
    for (const kit::Value& r : deleteArr.arr()) {
        if (r == record) return true;
    }
    return false;
}

// Works in a fixed order: collect the ids, take the chosen rows out while noting their positions,
// send the request, then clear the choices. The rows must be split before deleteArr is emptied,
// because chosen() reads it. With nothing chosen it does nothing, so no empty request is sent.
void CarCollectView::reloadData() {
    if (deleteArr.empty()) return;
    std::vector<std::string> ids;
    std::set<std::string> seen;
    // forListType takes a mutable record and may rewrite its nulls, so the loop passes its own
    // variable and not the element of deleteArr that chosen() compares with below.
    for (kit::Value record : deleteArr.arr()) {
        const CarCollectModel model = CarCollectModel::forListType(collcectType, record);
        // Ids are sent whole (64-bit), and an id chosen twice is sent once.
        const std::string id = std::to_string(model.carID);
        if (seen.insert(id).second) ids.push_back(id);
    }
    // Each index is the row's position in the full list before any removal. From A B C D, removing
    // B and D notes 1 and 3 and leaves A C; restore puts B at 1 and then D at 3, which gives A B C
    // D again.
    std::vector<RemovedRow> removed;
    kit::Value kept = kit::Value::array();
    for (std::size_t i = 0; i < dataSource.size(); ++i) {
        const kit::Value& row = dataSource.at(i);
        if (chosen(row)) {
            removed.push_back({i, row});
        } else {
            kept.push(row);
        }
    }
    dataSource = std::move(kept);
    table->reloadData();

    kit::Value idList = kit::Value::array();
    for (const auto& id : ids) idList.push(id);
    // The reply may come after the list has changed type or has been destroyed, so the callbacks
    // carry the type of the request and only a weak pointer to the view.
    const std::int64_t type = collcectType;
    std::weak_ptr<CarCollectView> weak = std::static_pointer_cast<CarCollectView>(shared_from_this());
    CarRequest::deleteCollectWithOp_type(
        deleteOp(), idList,
        [weak, type, ids, removed](kit::Value reply, kit::Value status) {
            // A reply passed on after "服务器异常" is no removal either.
            if (status.intValue() == 1 && reply.get("result").get("status").intValue() == 1) {
                // The local favourites follow the service even when the list has gone.
                if (type == kSeries) {
                    CollectionData::removeSeriesCarCollect(ids);
                } else {
                    CollectionData::removeCarCollect(ids);
                }
                return;
            }
            // The service's message is shown even if the view is gone; only putting the rows back
            // needs a live view.
            const std::string message = reply.get("message").stringValue();
            if (!message.empty()) kit::Toast::show(message);
            if (auto v = weak.lock()) v->restore(removed);
        },
        [weak, removed](const kit::HttpError&) {
            if (auto v = weak.lock()) v->restore(removed);
        });
    // The callbacks hold their own ids and removed rows, so the choices can be cleared while the
    // request is still running.
    deleteArr = kit::Value::array();
    if (dataSource.empty()) noNetworkWithtype(0);
}

void CarCollectView::restore(const std::vector<RemovedRow>& rows) {
    // In their old order; a row the list holds again (a refresh came in the
    // meantime) is not doubled.
    for (const RemovedRow& r : rows) {
        bool present = false;
        for (const kit::Value& row : dataSource.arr()) present = present || row == r.record;
        if (present) continue;
        auto& list = dataSource.arr();
        // Rows come in ascending old index, so each insertion makes the later indexes right again.
        // The min guards against a list that has become shorter: index 7 in a list of 3 appends at
        // the end.
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(r.index, list.size())), r.record);
    }
    // reloadData may have shown the empty state after the last row left; it has to go once rows
    // are back.
    if (!dataSource.empty() && noDataView) noDataView->hidden = true;
    table->reloadData();
}

void CarCollectView::selectAllEditData() {
    if (dataSource.empty()) return;
    // Hand choices keep their place at the front; every other row follows
    // in list order, and no row is chosen twice.
    kit::Value all = kit::Value::array();
    // Marks list rows already claimed by a hand choice. With rows A B C and C chosen, the first
    // loop claims C and the second adds A and B, giving C A B. A choice that matches no row is
    // dropped.
    std::vector<bool> taken(dataSource.size(), false);
    for (const kit::Value& c : deleteArr.arr()) {
        for (std::size_t i = 0; i < dataSource.size(); ++i) {
            if (!taken[i] && dataSource.at(i) == c) {
                taken[i] = true;
                all.push(c);
                break;
            }
        }
    }
    for (std::size_t i = 0; i < dataSource.size(); ++i) {
        // Each record is a section of its own, so the record's index is the section and the row is
        // 0.
        table->selectRow(kit::IndexPath::forRow(0, int(i)), false, kit::TableView::ScrollPosition::None);
        if (!taken[i]) all.push(dataSource.at(i));
    }
    deleteArr = std::move(all);
}

void CarCollectView::cancelSelectAllEditData() {
    if (dataSource.empty()) return;
    for (std::size_t i = 0; i < dataSource.size(); ++i) table->deselectRow(kit::IndexPath::forRow(0, int(i)), true);
    deleteArr = kit::Value::array();
}

// Forgets the choices without touching the table's selection, unlike cancelSelectAllEditData,
// which also deselects the rows.
void CarCollectView::removeEditData() { deleteArr = kit::Value::array(); }

void CarCollectView::noNetworkWithtype(std::int64_t type) {
    // Made once and reused for both states, so each branch sets the text and the refresh label
    // anew.
    if (!noDataView) {
        const kit::Screen& screen = kit::Screen::main();
        noDataView = NoDataView::initWithFrame({0, 0, screen.width, screen.height - 64}, table, "");
    }
    if (type != 0) {
        noDataView->setTextString("当前网络不可用，请检查");
        noDataView->clickToRefresh();
        noDataView->freshLabel->hidden = false;
        // The recognizer is added only once; adding one at every failure would make a single tap
        // start several reloads.
        if (!refreshTap_) {
            refreshTap_ = std::make_shared<kit::TapGestureRecognizer>();
            refreshTap_->addTarget(std::static_pointer_cast<CarCollectView>(shared_from_this()),
                                   [this](kit::GestureRecognizer&) { dropView(); });
            noDataView->addGestureRecognizer(refreshTap_);
        }
    } else {
        noDataView->setTextString(std::string("暂时还没有收藏的") + (collcectType == kSeries ? "车系" : "车型"));
        noDataView->showNodataView();
        if (noDataView->freshLabel) noDataView->freshLabel->hidden = true;
    }
    noDataView->hidden = false;
}

int CarCollectView::numberOfSections(kit::TableView&) { return int(dataSource.size()); }

int CarCollectView::numberOfRows(kit::TableView&, int) { return 1; }

std::shared_ptr<kit::TableViewCell> CarCollectView::cellForRow(kit::TableView& t, const kit::IndexPath& ip) {
    auto cell = std::static_pointer_cast<CarCollectCell>(t.dequeueReusableCell(CarCollectCell::kReuseIdentifier, ip));
    // A reference into dataSource, so the null conversion done by the model readers changes the
    // stored row itself.
    kit::Value& record = dataSource.at(std::size_t(ip.section));
    if (isSearchType) {
        cell->setCarModel(CarCollectModel::initWithSearchData(record));
        // Must follow setCarModel, which puts the labels back in their standard places.
        cell->layOutAsSearchResult();
    } else if (collcectType == kSeries) {
        cell->setSeriesModel(CarCollectModel::initWithSeriesData(record));
    } else {
        cell->setCarModel(CarCollectModel::initWithCarData(record));
    }
    return cell;
}

bool CarCollectView::canEditRow(kit::TableView&, const kit::IndexPath&) { return canEdit; }

std::optional<double> CarCollectView::heightForRow(kit::TableView&, const kit::IndexPath&) {
    return CarCollectCell::kRowHeight;
}

std::optional<double> CarCollectView::heightForHeader(kit::TableView&, int) { return 9; }

std::optional<double> CarCollectView::heightForFooter(kit::TableView&, int) { return 0.000001; }

std::shared_ptr<kit::View> CarCollectView::viewForFooter(kit::TableView&, int) { return nullptr; }

void CarCollectView::didSelectRow(kit::TableView& t, const kit::IndexPath& ip) {
    const std::size_t section = std::size_t(ip.section);
    // Ignores a tap on a section the list no longer has, since the host can replace dataSource.
    if (section >= dataSource.size()) return;
    if (t.isEditing()) {
        const kit::Value& record = dataSource.at(section);
        if (!chosen(record)) deleteArr.push(record);
        // Equal counts are taken as everything chosen, so the host hears of it when the last row
        // is picked by hand. didDeselectRow reports the opposite.
        if (!deleteArr.empty() && deleteArr.size() == dataSource.size()) {
            if (auto d = delegate.lock()) d->isSelectAll(true);
        }
        return;
    }
    t.deselectRow(ip, true);
    auto d = delegate.lock();
    if (!d) return;
    kit::Value& record = dataSource.at(section);
    // The search flag is tested first because search results share their list type with collected
    // models but use other keys.
    const CarCollectModel model = isSearchType ? CarCollectModel::initWithSearchData(record)
                                               : CarCollectModel::forListType(collcectType, record);
    d->pushToNextControllerWithType(2, kit::Value{{"type", collcectType}}, model.dataSource);
}

void CarCollectView::didDeselectRow(kit::TableView& t, const kit::IndexPath& ip) {
    const std::size_t section = std::size_t(ip.section);
    if (!t.isEditing() || section >= dataSource.size()) return;
    const kit::Value record = dataSource.at(section);
    kit::Value kept = kit::Value::array();
    for (const kit::Value& r : deleteArr.arr()) {
        // Drops every entry equal to the record, which is why the counts are compared again
        // afterwards.
        if (r != record) kept.push(r);
    }
    deleteArr = std::move(kept);
    if (deleteArr.size() != dataSource.size()) {
        if (auto d = delegate.lock()) d->isSelectAll(false);
    }
}

}  // namespace client
