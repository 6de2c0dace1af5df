/*
 * Shows the rooms in dataArray as a grouped table and turns the user's gestures into calls on a
 * weakly held delegate. A pull sets page back to 1 and a footer load raises it by one, in both
 * cases before the delegate is told, so the host can read page to see what to fetch. The table
 * callbacks read dataArray directly, with the section number as the room's index. The empty and
 * the failed state share one overlay, made on first need.
 */
#include "src/live/LiveListView.h"

#include "kit/foundation/Screen.h"
#include "src/live/LiveListCell.h"
#include "src/net/LiveListModel.h"

namespace client {

namespace {

const kit::Color kRoomListPage = kit::Color::rgb(245, 245, 245);
// Practically no height: a grouped table's zero means "the default".
constexpr double kNoHeight = 0.0001;

}  // namespace

std::shared_ptr<LiveListView> LiveListView::initWithFrame(const kit::Rect& frame) {
    auto view = std::make_shared<LiveListView>(frame);
    // shared_from_this needs an owning shared_ptr, so the layout runs here and not in the
    // constructor.
    view->mainLayout();
    return view;
}

LiveListView::LiveListView(const kit::Rect& frame) : kit::View(frame) {
    backgroundColor = kit::Color::rgb(0, 0, 0, 0.3);
}

void LiveListView::mainLayout() {
    auto self = std::static_pointer_cast<LiveListView>(shared_from_this());
    table = std::make_shared<kit::TableView>(kit::Rect{0, 0, frame().width, frame().height},
                                             kit::TableView::Style::Grouped);
    table->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
    table->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
    table->backgroundColor = kRoomListPage;
    table->registerCell(LiveListCell::kReuseIdentifier, [] { return std::make_shared<LiveListCell>(); });
    addSubview(table);
    header = TugloadHeader::headerWithRefreshingTarget<TugloadFrameHeader>(self, &LiveListView::dropView, "liveList");
    table->setRefreshHeader(header);
    footer = TugloadFooter::footerWithRefreshingTarget<TugloadBackNormalFooter>(self, &LiveListView::loadMore);
    footer->setNormalRefreshOffY(kEarlyLoadDistance);
    table->setRefreshFooter(footer);
}

void LiveListView::dropView() {
    // Reset before the call, so a host that reads page asks for the first one.
    page = 1;
    if (auto d = delegate.lock()) d->dropViewWillBeginRefreshing();
}

void LiveListView::loadMore() {
    // Counts requests, not replies: it goes from 1 to 2 before the host is called.
    page += 1;
    if (auto d = delegate.lock()) d->loadMoreData(0);
}

void LiveListView::noNetworkWithtype(std::int64_t type) {
    if (!noDataView) {
        const kit::Screen& screen = kit::Screen::main();
        noDataView = NoDataView::initWithFrame({0, 0, screen.width, screen.height - 64}, table, "暂时还没有数据噢～");
    }
    if (type == 0) {
        noDataView->setTextString("暂时还没有数据噢～");
        noDataView->showNodataView();
        if (noDataView->freshLabel) noDataView->freshLabel->hidden = true;
    } else {
        noDataView->setTextString("当前网络不可用，请检查");
        noDataView->clickToRefresh();
        noDataView->freshLabel->hidden = false;
        // One recognizer serves all failures; adding one each time would make a single tap reload
        // several times.
        if (!refreshTap_) {
            refreshTap_ = std::make_shared<kit::TapGestureRecognizer>();
            refreshTap_->addTarget(std::static_pointer_cast<LiveListView>(shared_from_this()),
                                   [this](kit::GestureRecognizer&) { dropView(); });
            noDataView->addGestureRecognizer(refreshTap_);
        }
    }
    noDataView->hidden = false;
}

int LiveListView::numberOfSections(kit::TableView&) { return int(rowCount()); }

int LiveListView::numberOfRows(kit::TableView&, int) { return 1; }

std::shared_ptr<kit::TableViewCell> LiveListView::cellForRow(kit::TableView& t, const kit::IndexPath& ip) {
    auto cell = std::static_pointer_cast<LiveListCell>(t.dequeueReusableCell(LiveListCell::kReuseIdentifier, ip));
    cell->setModel(std::make_shared<LiveListModel>(dataArray.get(std::size_t(ip.section))));
    return cell;
}

std::optional<double> LiveListView::heightForRow(kit::TableView&, const kit::IndexPath&) {
    return LiveListCell::rowHeight(kit::Screen::main().width);
}

std::optional<double> LiveListView::heightForHeader(kit::TableView&, int section) {
    // The first room sits at the top without a gap; each later one gets 9 points above it.
    return section == 0 ? kNoHeight : 9;
}

std::optional<double> LiveListView::heightForFooter(kit::TableView&, int) { return kNoHeight; }

void LiveListView::didSelectRow(kit::TableView& t, const kit::IndexPath& ip) {
    t.deselectRow(ip, true);
    auto cell = std::dynamic_pointer_cast<LiveListCell>(t.cellForRow(ip));
    auto d = delegate.lock();
    if (!d) return;
    // Prefers the model of the cell the user tapped; when the table returns no cell, or the cell
    // has no model, the entry at the same index in dataArray is used.
    const kit::Value room = cell && cell->model ? cell->model->dataSource : dataArray.get(std::size_t(ip.section));
    d->pushToNextControllerWithType(0, kit::Value{{"index", ip.section}}, room);
}

}  // namespace client
