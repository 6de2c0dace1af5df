#pragma once
// A list of collected car series or models (or of car-search results): a
// grouped table with a pull-down refresh, an early-loading footer, an empty
// and a failed state, and a multi-select edit mode whose chosen rows it
// deletes on the server itself.  It fetches no pages: it tells its host
// (HotViewDelegate) when a page is wanted, and the host fills dataSource.

#include <cstdint>
#include <memory>

#include <vector>

#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/TableView.h"
#include "kit/ui/View.h"
#include "src/ui/HotViewDelegate.h"
#include "src/ui/NoDataView.h"
#include "src/ui/TugloadBackNormalFooter.h"
#include "src/ui/TugloadFrameHeader.h"

namespace client {

class CarCollectView : public kit::View, public kit::TableViewDataSource, public kit::TableViewDelegate {
public:
    // List kinds.
    static constexpr std::int64_t kSeries = 3;
    static constexpr std::int64_t kModels = 4;
    static constexpr double kEarlyLoadDistance = 200;

    // Builds the list; its first refresh starts at once and reaches the
    // delegate once the header's animation has begun, so the host sets type
    // and delegate right after this.
    static std::shared_ptr<CarCollectView> initWithFrame(const kit::Rect& frame);
    explicit CarCollectView(const kit::Rect& frame);
    std::string_view className() const override { return "CarCollectView"; }

    // The rows, one section each.
    kit::Value dataSource = kit::Value::array();
    std::shared_ptr<kit::TableView> table;
    std::shared_ptr<TugloadFrameHeader> header;
    std::shared_ptr<TugloadBackNormalFooter> footer;
    // The page the host should ask for next, from 1.
    std::int64_t page = 1;
    // 3 collected series; 4 collected models, or car-search results with isSearchType.
    std::int64_t collcectType = kModels;
    std::weak_ptr<HotViewDelegate> delegate;
    // Made on first need.
    std::shared_ptr<NoDataView> noDataView;
    bool canEdit = true;
    bool isSearchType = false;
    // The rows chosen in edit mode, in choosing order, each once.
    kit::Value deleteArr = kit::Value::array();

    // Also gives the list's header a last-refresh time of its own kind.
    void setCollcectType(std::int64_t type);
    void setDelegate(std::weak_ptr<HotViewDelegate> d) { delegate = std::move(d); }

    // Deletes the chosen rows: they leave the list at once and the service
    // is asked to drop them; if it fails or refuses, they come back.
    void reloadData();
    void selectAllEditData();
    void cancelSelectAllEditData();
    void removeEditData();
    // Non-zero: the failed state with its tap to reload; 0: the empty state.
    void noNetworkWithtype(std::int64_t type);

    // The header's and footer's actions.
    void dropView();
    void loadMore();

    // Table.
    int numberOfSections(kit::TableView& t) override;
    int numberOfRows(kit::TableView& t, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& t, const kit::IndexPath& ip) override;
    bool canEditRow(kit::TableView& t, const kit::IndexPath& ip) override;
    std::optional<double> heightForRow(kit::TableView& t, const kit::IndexPath& ip) override;
    std::optional<double> heightForHeader(kit::TableView& t, int section) override;
    std::optional<double> heightForFooter(kit::TableView& t, int section) override;
    std::shared_ptr<kit::View> viewForFooter(kit::TableView& t, int section) override;
    void didSelectRow(kit::TableView& t, const kit::IndexPath& ip) override;
    void didDeselectRow(kit::TableView& t, const kit::IndexPath& ip) override;

private:
    struct RemovedRow {
        std::size_t index;
        kit::Value record;
    };
    void build();
    bool chosen(const kit::Value& record) const;
    // Rows whose deletion did not happen go back where they were.
    void restore(const std::vector<RemovedRow>& rows);
    std::int64_t deleteOp() const { return collcectType + 4; }

    std::shared_ptr<kit::TapGestureRecognizer> refreshTap_;
};

}  // namespace client
