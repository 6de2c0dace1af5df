#pragma once
// The article list as screens outside the news folder embed it (made
// through ArticleListHook): one article row per section, a pull-down
// refresh and an early-loading footer.  It fetches no pages: it tells its
// host (HotViewDelegate) when a page is wanted, and the host fills
// dataSource (page 1 replaces, later pages append) and reloads the table.
// In edit mode (the host turns the table's editing on) it deletes the
// chosen favourites on the service itself.

#include <cstdint>
#include <memory>

#include "kit/foundation/Value.h"
#include "kit/ui/TableView.h"
#include "kit/ui/View.h"
#include "src/ui/HotViewDelegate.h"
#include "src/ui/NoDataView.h"
#include "src/ui/TugloadFooter.h"
#include "src/ui/TugloadHeader.h"

namespace client {

class ArticleListView : public kit::View {
public:
    using kit::View::View;

    // The article dictionaries, one section each.
    kit::Value dataSource = kit::Value::array();
    // The rows chosen in edit mode, in choosing order, each once.
    kit::Value deleteArr = kit::Value::array();
    std::shared_ptr<kit::TableView> table;
    // Null once a host has removed the pull-down refresh.
    std::shared_ptr<TugloadHeader> header;
    std::shared_ptr<TugloadFooter> footer;
    // The page last asked for, from 1.
    std::int64_t page = 1;
    std::weak_ptr<HotViewDelegate> delegate;
    // The empty or failed state, made on first need.
    std::shared_ptr<NoDataView> noDataView;
    // The y of the first row's picture in the frame a tapped row opens from.
    double offY = 124;
    bool canEdit = true;
    // Words shown in red in the titles; none in the favourites list.
    kit::Value searchKey = kit::Value::array();

    // Page 1 again (the pull-down, or a tap on the failed state).
    virtual void dropView() = 0;
    // The next page (the footer).
    virtual void loadMore() = 0;
    // 0: the empty state; any other value: the failed state, a tap retries.
    virtual void noNetworkWithtype(std::int64_t type) = 0;
    virtual void selectAllEditData() = 0;
    virtual void cancelSelectAllEditData() = 0;
    virtual void removeEditData() = 0;
    // Deletes the chosen rows: they leave the list at once and the service
    // is asked to drop them; if it fails or refuses, they come back.
    virtual void reloadData() = 0;
};

}  // namespace client
