/*
 * Loads exchange records a page at a time and shows them in a table. The header's target,
 * upLoadData, goes back to page 1, the footer's, loadMoreData, moves on, and both go through
 * loadNetworkData to loaded or, on an HTTP error, to noNetwork. page and pageFailed_ decide which
 * page is asked for, and dataSource holds the rows gathered so far. Showing either emptyView or
 * noDataView hides the other.
 */
#include "src/credits/RecordViewController.h"

#include "kit/foundation/Screen.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ProgressHUD.h"
#include "src/credits/RecordCell.h"
#include "src/net/GrowthRequest.h"
#include "src/ui/ColorExtensions.h"
#include "src/ui/WeakSelf.h"

namespace client {
namespace {

constexpr const char* kRecordCellId = "cell";

// Compares physical pixels, not points: 320 by 480 points at scale 2 gives 640 by 960 and matches.
bool isSmallestScreen() {
    const kit::Screen& s = kit::Screen::main();
    return s.width * s.scale == 640 && s.height * s.scale == 960;
}

}  // namespace

void RecordViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    dataSource.clear();
    initView();
}

void RecordViewController::initView() {
    setTitle("兑换记录");
    page = 1;
    const kit::Screen& screen = kit::Screen::main();
    view()->backgroundColor = colorWithHexString("F5F5F5", 1);
    tableView = std::make_shared<kit::TableView>(
        kit::Rect{0, kNavigationHeight, screen.width, screen.height - kNavigationHeight});
    tableView->setTableFooterView(std::make_shared<kit::View>());
    tableView->backgroundColor = colorWithHexString("F5F5F5", 1);
    tableView->separatorStyle = kit::TableView::SeparatorStyle::None;
    // shared_from_this needs a controller already owned by a shared_ptr, so the view must not be
    // loaded from a constructor or for an object on the stack.
    auto self = std::static_pointer_cast<RecordViewController>(shared_from_this());
    tableView->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
    tableView->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
    tableView->registerCellClass<RecordCell>(kRecordCellId);
    view()->addSubview(tableView);
    header = TugloadHeader::headerWithRefreshingTarget<TugloadFrameHeader>(self, &RecordViewController::upLoadData,
                                                                           "exchangeRecords");
    tableView->setRefreshHeader(header);
    footer = TugloadFooter::footerWithRefreshingTarget<TugloadBackNormalFooter>(self, &RecordViewController::loadMoreData);
    tableView->setRefreshFooter(footer);
    // Comes last because the reply handlers use header, footer and tableView without a null check.
    header->beginRefreshing();
}

void RecordViewController::upLoadData() {
    page = 1;
    pageFailed_ = false;
    loadNetworkData();
}

void RecordViewController::loadMoreData() {
    // After a failure page stays put: if page 3 failed, this asks for 3 again, and once 3 has
    // loaded the next call asks for 4.
    if (!pageFailed_) page += 1;
    loadNetworkData();
}

void RecordViewController::loadNetworkData() {
    // page may change while the request is under way, so the reply is handled by the number that
    // was sent, not by the current one.
    const std::int64_t requested = page;
    auto weak = weakSelf<RecordViewController>(this);
    GrowthRequest::exchangeRecordWithPageid(
        requested,
        [weak, requested](kit::Value reply, kit::Value) {
            if (auto self = weak.lock()) self->loaded(requested, reply);
        },
        [weak](const kit::HttpError&) {
            auto self = weak.lock();
            if (!self) return;
            self->footer->endRefreshing();
            self->header->endRefreshing();
            self->pageFailed_ = true;
            self->noNetwork();
        });
}

// Takes page 1 as a new list and later pages as additions. A status other than 1 leaves the rows
// alone and sets pageFailed_, so the next pull-up repeats the page.
void RecordViewController::loaded(std::int64_t requested, const kit::Value& reply) {
    if (reply.get("result").get("status").intValue() == 1) {
        pageFailed_ = false;
        static const kit::Value none = kit::Value::array();
        const kit::Value& records = reply.get("exRecords").isArray() ? reply.get("exRecords") : none;
        if (requested == 1) dataSource.clear();
        if (requested > 1 && records.empty()) footer->endRefreshing();
        else header->endRefreshing();
        // An empty later page also comes this way: the loop adds nothing and the earlier rows
        // stay. Just an empty page 1 leads to the empty state.
        if (!records.empty() || requested > 1) {
            hideStates();
            for (const kit::Value& r : records.arr()) dataSource.push_back(RecordItem::fromReply(r));
            tableView->reloadData();
        } else {
            footer->endRefreshing();
            header->endRefreshing();
            // Rows of an earlier page 1 go with the new, empty one.
            tableView->reloadData();
            showEmpty();
            kit::ProgressHUD::dismiss();
        }
    } else {
        header->endRefreshing();
        pageFailed_ = true;
    }
    footer->endRefreshing();
    kit::ProgressHUD::dismiss();
}

void RecordViewController::showEmpty() {
    if (noDataView) noDataView->hidden = true;
    if (!emptyView) {
        const kit::Screen& screen = kit::Screen::main();
        emptyView = NoDataView::initWithFrame({0, 0, screen.width, screen.height - kNavigationHeight}, tableView,
                                              "您还没有兑换任何商品", std::string("快去托凡商城兑换吧"));
    }
    emptyView->showNodataView();
    if (isSmallestScreen()) emptyView->setOriginY(25);
    emptyView->hidden = false;
}

void RecordViewController::hideStates() {
    if (noDataView) noDataView->hidden = true;
    if (emptyView) emptyView->hidden = true;
}

void RecordViewController::noNetwork() {
    if (emptyView) emptyView->hidden = true;
    if (!noDataView) {
        noDataView = NoDataView::initWithFrame(
            {0, kNavigationHeight, kit::Screen::main().width, tableView->frame().height}, tableView, "您的网络出问题了~");
        // Added once, with the view, so repeated failures do not pile up requests per tap. The tap
        // leaves page as it is: if page 3 failed, it asks for 3.
        auto tap = std::make_shared<kit::TapGestureRecognizer>();
        // The recognizer hangs on a view this controller owns, so a strong capture would keep both
        // alive in a cycle.
        auto weak = weakSelf<RecordViewController>(this);
        tap->addTarget(this, [weak](kit::GestureRecognizer&) {
            if (auto self = weak.lock()) self->loadNetworkData();
        });
        noDataView->addGestureRecognizer(tap);
    }
    noDataView->showNoNetworkView();
    noDataView->hidden = false;
    noDataView->clickToRefresh();
}

void RecordViewController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    kit::ProgressHUD::dismiss();
}

int RecordViewController::numberOfRows(kit::TableView&, int) { return int(dataSource.size()); }

std::shared_ptr<kit::TableViewCell> RecordViewController::cellForRow(kit::TableView& table, const kit::IndexPath& ip) {
    auto cell = std::dynamic_pointer_cast<RecordCell>(table.dequeueReusableCell(kRecordCellId));
    if (!cell) cell = std::make_shared<RecordCell>(kit::TableViewCellStyle::Default, kRecordCellId);
    cell->selectionStyle = kit::TableViewCellSelectionStyle::None;
    // A row outside dataSource gets a cell without new content rather than an out-of-range read.
    if (ip.row >= 0 && std::size_t(ip.row) < dataSource.size()) cell->reloadData(dataSource[std::size_t(ip.row)]);
    return cell;
}

std::optional<double> RecordViewController::heightForRow(kit::TableView&, const kit::IndexPath&) {
    return RecordCell::kRowHeight;
}

}  // namespace client
