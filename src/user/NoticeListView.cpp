/*
 * Provides the common base of a notice list: a grouped table with one section per notice,
 * pull-down and load-more controls, and an overlay for empty or failed loads. The view sends no
 * requests itself. It moves its page counter and tells the delegate, which fetches, fills
 * dataSource and reloads the table.
 */
#include "src/user/NoticeListView.h"

#include <utility>

#include "kit/foundation/Screen.h"
#include "kit/ui/Font.h"
#include "kit/ui/TextMetrics.h"
#include "src/ui/TugloadFooter.h"
#include "src/ui/TugloadHeader.h"

namespace client {

namespace {

const kit::Color kNoticePageGrey = kit::Color::rgb(245, 245, 245);
// rows() returns a reference, so the empty fallback has to outlive the call.
const kit::Value kNoNoticeRows = kit::Value::array();

}  // namespace

NoticeListView::NoticeListView(const kit::Rect& frame, std::int64_t listKind, std::string emptyText)
    : kit::View(frame), listKind_(listKind), emptyText_(std::move(emptyText)) {}

// Call this after the view is owned by a shared_ptr, not from a constructor, because
// shared_from_this needs an owner.
void NoticeListView::build(double earlyLoadDistance) {
    auto self = std::static_pointer_cast<NoticeListView>(shared_from_this());
    backgroundColor = kNoticePageGrey;
    table = std::make_shared<kit::TableView>(bounds(), kit::TableView::Style::Grouped);
    table->autoresizingMask = kit::Autoresize::FlexibleHeight;
    table->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
    table->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
    table->separatorColor = kit::Color::rgb(230, 230, 230);
    table->backgroundColor = kNoticePageGrey;
    table->separatorInset = {0, 0, 0, 0};
    addSubview(table);
    header = TugloadHeader::headerWithRefreshingTarget<TugloadFrameHeader>(self, &NoticeListView::dropView,
                                                                           "notice" + std::to_string(listKind_));
    table->setRefreshHeader(header);
    footer = TugloadFooter::footerWithRefreshingTarget<TugloadBackNormalFooter>(self, &NoticeListView::loadMore);
    footer->setNormalRefreshOffY(earlyLoadDistance);
    table->setRefreshFooter(footer);
    // Comes last, so the first load starts with the table, header and footer all in place.
    header->beginRefreshing();
}

const kit::Value& NoticeListView::rows() const { return dataSource.isArray() ? dataSource : kNoNoticeRows; }

// An index outside the list yields the null value instead of failing, so a section asked for after
// the list has shrunk is harmless here.
const kit::Value& NoticeListView::rowAt(int section) const {
    const kit::Value& list = rows();
    if (section < 0 || std::size_t(section) >= list.size()) return kit::Value::null();
    return list.at(std::size_t(section));
}

double NoticeListView::textHeight(const std::string& text, double width) {
    return kit::TextMetrics::layout(text, kit::Font::system(15), width, kit::TextMetrics::Wrap::Word, 0, 6).size.height;
}

int NoticeListView::numberOfSections(kit::TableView&) { return int(rows().size()); }

void NoticeListView::dropView() {
    // The page is set before the delegate is told, since the delegate may read it while building
    // its request.
    page = 1;
    if (auto d = delegate.lock()) d->dropViewDidBeginRefreshing(listKind_);
}

void NoticeListView::loadMore() {
    // Advanced before anything is fetched, so whoever handles the request must lower it again on
    // failure, or that page would be skipped.
    ++page;
    if (auto d = delegate.lock()) d->loadMoreData(listKind_);
}

void NoticeListView::noNetworkWithtype(std::int32_t type) {
    const kit::Screen& screen = kit::Screen::main();
    // The overlay and its tap recognizer are made once, on first need, and then switched between
    // the two states. The tap holds the list weakly, as the list owns the recognizer.
    if (!noDataView) {
        auto self = std::static_pointer_cast<NoticeListView>(shared_from_this());
        noDataView = NoDataView::initWithFrame({0, 0, screen.width, screen.height - 64}, self, emptyText_);
        refreshTap_ = std::make_shared<kit::TapGestureRecognizer>();
        std::weak_ptr<NoticeListView> weak = self;
        refreshTap_->addTarget(noDataView, [weak](kit::GestureRecognizer&) {
            if (auto s = weak.lock()) s->dropView();
        });
        noDataView->addGestureRecognizer(refreshTap_);
    }
    // The empty state answers no tap; the failed one reloads page 1.
    refreshTap_->enabled = type != 0;
    // Type 0 means the load worked but found nothing; other values mean it failed. Text and
    // refresh label are set on each call because the overlay may still show the other state.
    if (type == 0) {
        noDataView->setTextString(emptyText_);
        noDataView->showNodataView();
        if (noDataView->freshLabel) noDataView->freshLabel->hidden = true;
    } else {
        noDataView->setTextString("当前网络不可用，请检查");
        noDataView->clickToRefresh();
        noDataView->freshLabel->hidden = false;
    }
    noDataView->hidden = false;
}

}  // namespace client
