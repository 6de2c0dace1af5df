/*
 * Shows a list of articles, refreshes and pages it through a delegate, and lets rows be chosen and
 * deleted. dropView and loadMore only set the page number and call the delegate; the table then
 * reads whatever dataSource holds. In edit mode deleteArr collects the chosen rows beside the
 * table's own selection, and reloadData deletes what deleteArr holds, so the two have to be
 * changed together. Deletion takes the rows out at once and puts them back if the service refuses
 * or the request fails.
 */
#include "src/news/ArticleCollectView.h"

#include <string>
#include <vector>

#include "kit/foundation/Screen.h"
#include "kit/media/ImageLoader.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/Toast.h"
#include "src/news/ArticleCollectCell.h"
#include "src/news/NewsModel.h"
#include "src/news/SearchHighlight.h"
#include "src/net/WebService.h"
#include "src/session/CollectionData.h"
#include "src/ui/ChosenRows.h"
#include "src/ui/TugloadBackNormalFooter.h"
#include "src/ui/TugloadFrameHeader.h"

namespace client {

namespace {

const kit::Color kArticleListPage = kit::Color::rgb(245, 245, 245);
// The favourites kind of articles on the collection service.
constexpr int kArticleFavourites = 2;

// Both status fields must be 1: a reply with an outer status of 1 and a result status of 0 counts
// as refused.
bool favouritesDropped(const kit::Value& reply) {
    return reply.get("result").get("status").intValue() == 1 && reply.get("status").intValue() == 1;
}

}  // namespace

std::shared_ptr<ArticleCollectView> ArticleCollectView::initWithFrame(const kit::Rect& frame) {
    auto view = std::make_shared<ArticleCollectView>(frame);
    // A separate step after construction, because build calls shared_from_this, which works only
    // once a shared_ptr owns the view.
    view->build();
    return view;
}

ArticleCollectView::ArticleCollectView(const kit::Rect& frame) : ArticleListView(frame) {}

void ArticleCollectView::build() {
    auto self = std::static_pointer_cast<ArticleCollectView>(shared_from_this());
    backgroundColor = kArticleListPage;
    table = std::make_shared<kit::TableView>(bounds(), kit::TableView::Style::Grouped);
    table->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
    table->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
    table->setEditing(false);
    table->separatorColor = kit::Color::rgb(230, 230, 230);
    table->separatorInset = {0, 0, 0, 0};
    table->backgroundColor = kArticleListPage;
    table->registerCell(kReuseIdentifier, [] {
        return std::make_shared<ArticleCollectCell>(kit::TableViewCellStyle::Default, kReuseIdentifier);
    });
    addSubview(table);

    auto frameHeader =
        TugloadHeader::headerWithRefreshingTarget<TugloadFrameHeader>(self, &ArticleCollectView::dropView, "articleCollect");
    header = frameHeader;
    table->setRefreshHeader(header);
    auto normalFooter =
        TugloadFooter::footerWithRefreshingTarget<TugloadBackNormalFooter>(self, &ArticleCollectView::loadMore);
    normalFooter->setNormalRefreshOffY(kEarlyLoadDistance);
    footer = normalFooter;
    table->setRefreshFooter(footer);
    // Comes last, when table, header and footer are connected, since a refresh calls back into
    // this view.
    header->beginRefreshing();
}

void ArticleCollectView::removeRefreshHeader() {
    if (!header) return;
    table->setRefreshHeader(nullptr);
    header.reset();
}

void ArticleCollectView::dropView() {
    page = 1;
    if (auto d = delegate.lock()) d->dropViewDidBeginRefreshing(1);
}

void ArticleCollectView::loadMore() {
    page += 1;
    if (auto d = delegate.lock()) d->loadMoreData(1);
}

// Type 0 shows the notice for an empty list, any other type the network failure with a retry that
// starts over from page 1. The notice view is made on first need and then reused.
void ArticleCollectView::noNetworkWithtype(std::int64_t type) {
    if (!noDataView) {
        const kit::Screen& screen = kit::Screen::main();
        noDataView = NoDataView::initWithFrame({0, 0, screen.width, screen.height - 64}, table, "暂时还没有消息噢～");
    }
    if (type == 0) return noDataView->showEmpty("暂时还没有收藏的文章");
    // Weak, because this view owns noDataView; a strong pointer held by its retry callback would
    // keep both alive.
    std::weak_ptr<ArticleCollectView> weak = std::static_pointer_cast<ArticleCollectView>(shared_from_this());
    noDataView->showFailed("当前网络不可用，请检查", [weak] {
        if (auto v = weak.lock()) v->dropView();
    });
}

// ---- edit mode ----

void ArticleCollectView::selectAllEditData() {
    if (dataSource.empty()) return;
    // Each article is row 0 of its own section, so the loop counts sections, not rows.
    for (std::size_t i = 0; i < dataSource.size(); ++i) {
        table->selectRow(kit::IndexPath::forRow(0, int(i)), false, kit::TableView::ScrollPosition::None);
    }
    deleteArr = ChosenRows::all(deleteArr, dataSource);
}

void ArticleCollectView::cancelSelectAllEditData() {
    if (dataSource.empty()) return;
    for (std::size_t i = 0; i < dataSource.size(); ++i) table->deselectRow(kit::IndexPath::forRow(0, int(i)), true);
    deleteArr = kit::Value::array();
}

void ArticleCollectView::removeEditData() { deleteArr = kit::Value::array(); }

// Deletes the chosen articles and does nothing when none is chosen. The ids are read from
// deleteArr before it is cleared, and the rows leave dataSource before the request goes out, so
// the list changes without waiting for the reply.
void ArticleCollectView::reloadData() {
    if (deleteArr.empty()) return;
    // Each article once, even when two chosen rows name the same one.
    std::vector<std::string> ids;
    kit::Value idList = kit::Value::array();
    for (const kit::Value& row : deleteArr.arr()) {
        const std::string id = std::to_string(NewsModel(row, NewsModel::kDateText).articleID);
        if (ChosenRows::holds(idList, kit::Value(id))) continue;
        // The two lists grow together: idList goes into the request and serves as the duplicate
        // check, while ids is the plain copy the reply handler needs for the device's favourites.
        // Chosen ids 7, 9, 7 leave "7" and "9" in both.
        ids.push_back(id);
        idList.push(id);
    }
    std::vector<ChosenRows::Taken> taken = ChosenRows::take(dataSource, deleteArr);
    table->reloadData();

    std::weak_ptr<ArticleCollectView> weak = std::static_pointer_cast<ArticleCollectView>(shared_from_this());
    // Undoes the deletion from its own copy of the taken rows, so it does not depend on deleteArr.
    // If the deletion had emptied the list, the empty notice is showing and has to be hidden
    // again. Once the view is gone there is nothing to restore.
    auto putBack = [weak, taken] {
        auto v = weak.lock();
        if (!v) return;
        ChosenRows::putBack(v->dataSource, taken);
        if (!v->dataSource.empty() && v->noDataView) v->noDataView->hidden = true;
        v->table->reloadData();
    };
    WebService::cancelCollectionWithType(
        kArticleFavourites, idList,
        [ids, putBack](kit::Value reply, kit::Value) {
            if (favouritesDropped(reply)) {
                // The device's favourites follow the service even when the list has gone.
                CollectionData::removeArticleCollect(ids);
                return;
            }
            const std::string message = reply.get("message").stringValue();
            if (!message.empty()) kit::Toast::show(message);
            putBack();
        },
        [putBack](const kit::HttpError&) { putBack(); });
    deleteArr = kit::Value::array();
    if (dataSource.empty()) noNetworkWithtype(0);
}

// ---- table ----

int ArticleCollectView::numberOfSections(kit::TableView&) { return int(dataSource.size()); }

int ArticleCollectView::numberOfRows(kit::TableView&, int) { return 1; }

std::shared_ptr<kit::TableViewCell> ArticleCollectView::cellForRow(kit::TableView& t, const kit::IndexPath& ip) {
    auto cell = std::static_pointer_cast<ArticleCollectCell>(t.dequeueReusableCell(kReuseIdentifier, ip));
    // A negative section becomes a very large size_t, so the one comparison below catches it as
    // well as a section past the end.
    const std::size_t section = std::size_t(ip.section);
    if (section >= dataSource.size()) return cell;
    cell->setModel(std::make_shared<NewsModel>(dataSource.at(section), NewsModel::kDateText));
    // Has to follow setModel, which writes the plain title and would otherwise replace the
    // highlighted one.
    if (searchKey.isArray() && !searchKey.empty()) {
        cell->titleLabel->setAttributedText(SearchHighlight::text(cell->model()->title, searchKey));
    }
    return cell;
}

bool ArticleCollectView::canEditRow(kit::TableView&, const kit::IndexPath&) { return canEdit; }

std::optional<double> ArticleCollectView::heightForRow(kit::TableView&, const kit::IndexPath&) { return kRowHeight; }

std::optional<double> ArticleCollectView::heightForHeader(kit::TableView&, int) { return 9; }

std::optional<double> ArticleCollectView::heightForFooter(kit::TableView&, int) { return 0.000001; }

// Outside edit mode a tap opens the article. In edit mode it adds the row to deleteArr and tells
// the delegate once the choice covers the whole list.
void ArticleCollectView::didSelectRow(kit::TableView& t, const kit::IndexPath& ip) {
    const std::size_t section = std::size_t(ip.section);
    if (section >= dataSource.size()) return;
    if (!t.isEditing()) return open(t, ip);
    ChosenRows::choose(deleteArr, dataSource.at(section));
    if (ChosenRows::coversAll(deleteArr, dataSource)) {
        if (auto d = delegate.lock()) d->isSelectAll(true);
    }
}

void ArticleCollectView::didDeselectRow(kit::TableView& t, const kit::IndexPath& ip) {
    const std::size_t section = std::size_t(ip.section);
    if (!t.isEditing() || section >= dataSource.size()) return;
    ChosenRows::unchoose(deleteArr, dataSource.at(section));
    if (auto d = delegate.lock()) d->isSelectAll(false);
}

std::string ArticleCollectView::shownPicture(kit::TableView& t, const kit::IndexPath& ip) const {
    auto cell = std::dynamic_pointer_cast<ArticleCollectCell>(t.cellForRow(ip));
    if (!cell || !cell->articleImage->image) return "ne_white";
    const kit::ImagePtr& shown = cell->articleImage->image;
    const std::string& address = cell->model() ? cell->model()->imageMinUrl : std::string();
    // The address is returned only when the picture on show is the same image the loader holds in
    // memory for it. A placeholder fails this test and is reported by its name.
    if (!address.empty() && shown == kit::ImageLoader::shared().memoryImage(address)) return address;
    return shown->name().empty() ? "ne_white" : shown->name();
}

void ArticleCollectView::open(kit::TableView& t, const kit::IndexPath& ip) {
    t.deselectRow(ip, true);
    const NewsModel model(dataSource.at(std::size_t(ip.section)), NewsModel::kDateText);
    const double W = kit::Screen::main().width;
    // The x, width and height repeat the frame of the cell's imageWindow, W - 110 and 100 by 70,
    // so a change to that layout has to be made here too.
    const kit::Value uiInfo{
        {"frame", kit::Value{{"x", W - 110}, {"y", ip.section * 100 + offY - t.contentOffset().y}, {"width", 100}, {"height", 70}}},
        {"image", shownPicture(t, ip)}};
    std::int64_t code = 0;
    switch (model.articleType) {
        case 1: code = 1; break;
        case NewsModel::kImageNews:
            if (model.imagesData.empty()) {
                kit::ProgressHUD::showErrorWithStatus("该文章已被作者删除...");
                return;
            }
            code = 4;
            break;
        case NewsModel::kNewsGroup: code = 6; break;
        // Other article types open nothing; the row has already been deselected above, so no
        // highlight is left behind.
        default: return;
    }
    if (auto d = delegate.lock()) d->pushToNextControllerWithType(code, uiInfo, model.dataDic);
}

}  // namespace client
