#pragma once
// The car-series results of the search screen: a car list in its search
// form (no editing, no pull-down refresh) behind the base's list interface.

#include <memory>

#include "src/cars/CarCollectView.h"
#include "src/ui/SearchResultList.h"

namespace client {

class CarSearchList : public SearchResultList {
public:
    explicit CarSearchList(const kit::Rect& frame);

    std::shared_ptr<CarCollectView> list;

    std::shared_ptr<kit::View> view() const override { return list; }
    void setDelegate(std::weak_ptr<HotViewDelegate> delegate) override { list->setDelegate(std::move(delegate)); }
    std::int64_t page() const override { return list->page; }
    void setPage(std::int64_t page) override { list->page = page; }
    std::size_t rowCount() const override { return list->dataSource.size(); }
    void setRows(const kit::Value& rows, bool append) override;
    kit::TableView& table() const override { return *list->table; }
    TugloadFooter* footer() const override { return list->footer.get(); }
    void removeRefreshHeader() override;
    std::shared_ptr<NoDataView> showEmptyState() override;
    void hideEmptyState() override;
};

}  // namespace client
