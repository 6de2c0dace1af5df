#pragma once
// One list of search results as the search screen drives it, whatever it
// lists: where it stands, its page, its rows, its load-more footer and its
// empty state.  The car subsystem registers its car-series list at launch,
// so the news screens embed it without including the car subsystem.

#include <cstdint>
#include <functional>
#include <memory>

#include "kit/foundation/Value.h"
#include "kit/ui/Geometry.h"
#include "kit/ui/TableView.h"
#include "kit/ui/View.h"
#include "src/ui/HotViewDelegate.h"
#include "src/ui/NoDataView.h"
#include "src/ui/TugloadFooter.h"

namespace client {

class SearchResultList {
public:
    using Maker = std::function<std::shared_ptr<SearchResultList>(const kit::Rect& frame)>;

    virtual ~SearchResultList() = default;

    // The view that is placed, shown and hidden.
    virtual std::shared_ptr<kit::View> view() const = 0;
    virtual void setDelegate(std::weak_ptr<HotViewDelegate> delegate) = 0;
    // The page last asked for, from 1.
    virtual std::int64_t page() const = 0;
    virtual void setPage(std::int64_t page) = 0;
    // The words to show in red; a list that highlights nothing keeps none.
    virtual void setSearchKey(const kit::Value& /*words*/) {}
    virtual std::size_t rowCount() const = 0;
    // Page 1 replaces the rows, later pages are appended.
    virtual void setRows(const kit::Value& rows, bool append) = 0;
    virtual kit::TableView& table() const = 0;
    virtual TugloadFooter* footer() const = 0;
    // Search results have no pull-down refresh.
    virtual void removeRefreshHeader() = 0;
    // The empty state (made on first need), shown.
    virtual std::shared_ptr<NoDataView> showEmptyState() = 0;
    virtual void hideEmptyState() = 0;

    // The car-series list; null while the car subsystem has registered none.
    static void registerCarList(Maker maker);
    static std::shared_ptr<SearchResultList> makeCarList(const kit::Rect& frame);
};

}  // namespace client
