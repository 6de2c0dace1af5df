/*
 * Adapts the article and post views to the one list interface that the search screen drives. Each
 * adapter holds its view by shared pointer and keeps no state of its own: page, rows and search
 * words live in the view's fields. setRows and setSearchKey only store what they are given, so the
 * caller has to reload the table afterwards.
 */
#include "src/news/SearchResultLists.h"

#include <utility>

#include "src/news/ArticleCollectView.h"
#include "src/news/SearchPostView.h"

namespace client {

namespace {

// Page 1 replaces the rows, later pages are appended.
void putRows(kit::Value& into, const kit::Value& rows, bool append) {
    // With 20 rows held, 5 new ones give 25 when appending and 5 when replacing. Replacing with no
    // rows empties the list, which is how a search without hits clears the old results.
    if (!append) into = kit::Value::array();
    // rows must not be the same value as into: replacing would have emptied it already, and
    // appending would make it grow while it is read.
    for (std::size_t i = 0; i < rows.size(); ++i) into.push(rows.at(i));
}

// The found articles: no editing, and the zoom of a tapped row starts 84
// points down, under the search bar.
class ArticleResultList : public SearchResultList {
public:
    static constexpr double kOffY = 84;

    explicit ArticleResultList(const kit::Rect& frame) : list_(ArticleCollectView::initWithFrame(frame)) {
        list_->offY = kOffY;
        list_->canEdit = false;
    }
    std::shared_ptr<kit::View> view() const override { return list_; }
    void setDelegate(std::weak_ptr<HotViewDelegate> delegate) override { list_->delegate = std::move(delegate); }
    std::int64_t page() const override { return list_->page; }
    void setPage(std::int64_t page) override { list_->page = page; }
    void setSearchKey(const kit::Value& words) override { list_->searchKey = words; }
    std::size_t rowCount() const override { return list_->dataSource.size(); }
    void setRows(const kit::Value& rows, bool append) override { putRows(list_->dataSource, rows, append); }
    kit::TableView& table() const override { return *list_->table; }
    TugloadFooter* footer() const override { return list_->footer.get(); }
    void removeRefreshHeader() override { list_->removeRefreshHeader(); }
    std::shared_ptr<NoDataView> showEmptyState() override {
        list_->noNetworkWithtype(0);
        return list_->noDataView;
    }
    void hideEmptyState() override {
        // There may be no empty state view yet, in which case there is nothing to hide.
        if (list_->noDataView) list_->noDataView->hidden = true;
    }

private:
    std::shared_ptr<ArticleCollectView> list_;
};

// The found posts.
class PostResultList : public SearchResultList {
public:
    explicit PostResultList(const kit::Rect& frame) : list_(SearchPostView::initWithFrame(frame)) {}
    std::shared_ptr<kit::View> view() const override { return list_; }
    void setDelegate(std::weak_ptr<HotViewDelegate> delegate) override { list_->delegate = std::move(delegate); }
    std::int64_t page() const override { return list_->page; }
    void setPage(std::int64_t page) override { list_->page = page; }
    void setSearchKey(const kit::Value& words) override { list_->searchKey = words; }
    std::size_t rowCount() const override { return list_->dataArray.size(); }
    void setRows(const kit::Value& rows, bool append) override { putRows(list_->dataArray, rows, append); }
    kit::TableView& table() const override { return *list_->discussTable; }
    // The pointer is borrowed: the view keeps owning the footer, and callers check for null.
    TugloadFooter* footer() const override { return list_->footer.get(); }
    // The post list never had one.
    void removeRefreshHeader() override { list_->discussTable->setRefreshHeader(nullptr); }
    std::shared_ptr<NoDataView> showEmptyState() override {
        // This call has to come before the pointer is read, because the view is made on first
        // need.
        list_->noNetworkWithtype(0);
        return list_->noNetoworkVew;
    }
    void hideEmptyState() override {
        if (list_->noNetoworkVew) list_->noNetoworkVew->hidden = true;
    }

private:
    std::shared_ptr<SearchPostView> list_;
};

}  // namespace

// The concrete class stays in the unnamed namespace, so callers reach the list only through
// SearchResultList.
std::shared_ptr<SearchResultList> makeArticleResultList(const kit::Rect& frame) {
    return std::make_shared<ArticleResultList>(frame);
}

std::shared_ptr<SearchResultList> makePostResultList(const kit::Rect& frame) {
    return std::make_shared<PostResultList>(frame);
}

}  // namespace client
