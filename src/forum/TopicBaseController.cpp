/*
 * Shows a paged list of topics in one table and keeps its page counter in step with what the
 * server has delivered. The pull header calls dropView and the load-more footer calls loadMore;
 * both set the counter and then go through requestData. Each reply ends in pageArrived, which
 * replaces or extends the rows, or in pageRefused, which winds the counter back. The rows are raw
 * entries, turned into a model only when a cell is drawn.
 */
#include "src/forum/TopicBaseController.h"

#include "kit/foundation/Screen.h"
#include "kit/services/Analytics.h"
#include "kit/ui/NavigationController.h"
#include "src/forum/CommunityTopicCell.h"
#include "src/net/PageRows.h"
#include "src/net/WebService.h"
#include "src/ui/ScreenRouter.h"
#include "src/ui/WeakSelf.h"

namespace client {

void TopicBaseController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle("热门话题");
    // Read just this once, so the opener has to set firstDataSource before the view loads; a value
    // that is not an array counts as no topics.
    dataSource = firstDataSource.isArray() ? firstDataSource : kit::Value::array();
    // The handed-over topics are page 1; none at all leaves the first load to a pull.
    page = dataSource.empty() ? 0 : 1;
    const kit::Screen& screen = kit::Screen::main();
    table = std::make_shared<kit::TableView>(kit::Rect(0, 64, screen.width, screen.height - 64));
    // The header and footer belong to this controller, so their blocks hold it weakly; a strong
    // capture would form a cycle and keep it alive for ever.
    auto weak = weakSelf<TopicBaseController>(this);
    auto self = weak.lock();
    table->setDelegate(std::weak_ptr<kit::TableViewDelegate>(self));
    table->setDataSource(std::weak_ptr<kit::TableViewDataSource>(self));
    table->backgroundColor = kit::Color::rgb(245, 245, 245);
    table->separatorColor = kit::Color::hex(0xe6e6e6);
    table->separatorInset = {0, 0, 0, 0};
    auto footerView = std::make_shared<kit::View>();
    footerView->backgroundColor = kit::Color::clear();
    table->setTableFooterView(footerView);
    refreshHeader = TugloadHeader::headerWithRefreshingBlock<TugloadFrameHeader>(
        [weak] {
            if (auto s = weak.lock()) s->dropView();
        },
        "topicList");
    table->setRefreshHeader(refreshHeader);
    footer = TugloadFooter::footerWithRefreshingBlock<TugloadBackNormalFooter>([weak] {
        if (auto s = weak.lock()) s->loadMore();
    });
    footer->setNormalRefreshOffY(kLoadEarly);
    table->setRefreshFooter(footer);
    // Fewer than a page handed over is all there is.
    if (page == 1 && isLastPage(dataSource.size())) footer->endRefreshingWithNoMoreData();
    view()->addSubview(table);
}

void TopicBaseController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    kit::Analytics::pageBegin("Forum_TopicalList_Page");
}

void TopicBaseController::viewDidDisappear(bool animated) {
    BaseViewController::viewDidDisappear(animated);
    kit::Analytics::pageEnd("Forum_TopicalList_Page");
}

void TopicBaseController::dropView() {
    // Set before the request, which reads the counter. The old rows stay on screen until page 1
    // arrives to replace them.
    page = 1;
    requestData();
}

void TopicBaseController::loadMore() {
    // Counts up before the request: after page 1 this asks for 2. With no topics handed over the
    // counter is 0, so the first load-more asks for page 1.
    page += 1;
    requestData();
}

void TopicBaseController::requestData() {
    auto weak = weakSelf<TopicBaseController>(this);
    // Copied into both callbacks because page may move while the request is under way; the reply
    // has to be judged by the page it was asked for.
    const std::int64_t asked = page;
    WebService::getCommunityTopicListPage(
        asked,
        [weak, asked](kit::Value reply, kit::Value) {
            if (auto s = weak.lock()) s->pageArrived(reply, asked);
        },
        [weak, asked](const kit::HttpError&) {
            if (auto s = weak.lock()) s->pageRefused(asked);
        });
}

void TopicBaseController::endFooterFor(std::size_t count) {
    // Takes the size of the page just received, not of the whole list.
    footer->endRefreshingForPage(count);
}

void TopicBaseController::pageArrived(const kit::Value& reply, std::int64_t asked) {
    refreshHeader->endRefreshing();
    // A reply with any status but 1 is handled like a failed request, so the counter is wound back
    // for it too.
    if (reply["result"]["status"].intValue() != 1) {
        pageRefused(asked);
        return;
    }
    const kit::Value& topics = reply["postTheme"];
    // A missing or oddly shaped topic list becomes an empty page: it clears the rows on page 1 and
    // adds nothing on later pages.
    const kit::Value list = topics.isArray() ? topics : kit::Value::array();
    endFooterFor(list.size());
    if (asked == 1) {
        dataSource = list;
    } else {
        for (const kit::Value& t : list.arr()) dataSource.push(t);
    }
    table->reloadData();
}

// Reached from a failed request and from a reply with a bad status. If page 3 fails while the
// counter is still 3, it returns to 2. If a refresh has set it to 1 meanwhile, the comparison
// leaves it alone, and a failed page 1 never takes it down to 0.
void TopicBaseController::pageRefused(std::int64_t asked) {
    refreshHeader->endRefreshing();
    footer->endRefreshing();
    // The page that did not come is asked for again by the next load-more.
    if (asked > 1 && page == asked) page -= 1;
}

int TopicBaseController::numberOfRows(kit::TableView&, int) { return int(dataSource.size()); }

std::shared_ptr<kit::TableViewCell> TopicBaseController::cellForRow(kit::TableView& t, const kit::IndexPath& ip) {
    auto cell = std::dynamic_pointer_cast<CommunityTopicCell>(t.dequeueReusableCell(CommunityTopicCell::kReuseId, ip));
    if (!cell) cell = std::make_shared<CommunityTopicCell>(CommunityTopicCell::kReuseId);
    cell->setModel(TopicModel::initWithData(dataSource.arr()[std::size_t(ip.row)]));
    return cell;
}

std::optional<double> TopicBaseController::heightForRow(kit::TableView&, const kit::IndexPath&) { return 90; }

void TopicBaseController::didSelectRow(kit::TableView& t, const kit::IndexPath& ip) {
    t.deselectRow(ip, true);
    auto nav = navigationController();
    // The row is checked against the present list, which a refresh may have replaced with a
    // shorter one.
    if (!nav || std::size_t(ip.row) >= dataSource.size()) return;
    const kit::Value& topic = dataSource.arr()[std::size_t(ip.row)];
    ScreenRouter::push(*nav, "topic", topic["theme"].stringValue(), kit::Value{{"topic", topic}, {"id", topic["id"]}});
}

}  // namespace client
