#pragma once
// One tab of the room list: a grouped table of room rows, one section per
// room, with a pull-down refresh, an early-loading footer and an empty or
// failed state.  It fetches nothing itself: it tells its host which page it
// wants (HotViewDelegate), and the host fills dataArray.

#include <cstdint>
#include <memory>

#include "kit/foundation/Value.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/TableView.h"
#include "kit/ui/View.h"
#include "src/ui/HotViewDelegate.h"
#include "src/ui/NoDataView.h"
#include "src/ui/TugloadBackNormalFooter.h"
#include "src/ui/TugloadFrameHeader.h"

namespace client {

class LiveListView : public kit::View, public kit::TableViewDataSource, public kit::TableViewDelegate {
public:
    static constexpr double kEarlyLoadDistance = 200;
    std::string_view className() const override { return "LiveListView"; }

    static std::shared_ptr<LiveListView> initWithFrame(const kit::Rect& frame);
    explicit LiveListView(const kit::Rect& frame);

    // Room dictionaries as the server sent them; null until the first page-1 reply.
    kit::Value dataArray;
    std::shared_ptr<NoDataView> noDataView;
    std::shared_ptr<kit::TableView> table;
    std::shared_ptr<TugloadFrameHeader> header;
    std::shared_ptr<TugloadBackNormalFooter> footer;
    // The last page asked for, from 1.
    std::int64_t page = 1;
    std::weak_ptr<HotViewDelegate> delegate;

    bool hasRows() const { return dataArray.isArray(); }
    std::size_t rowCount() const { return dataArray.isArray() ? dataArray.size() : 0; }

    void dropView();
    void loadMore();
    // 0: the empty state; anything else: the failed state with its tap to reload.
    void noNetworkWithtype(std::int64_t type);

    int numberOfSections(kit::TableView& t) override;
    int numberOfRows(kit::TableView& t, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& t, const kit::IndexPath& ip) override;
    std::optional<double> heightForRow(kit::TableView& t, const kit::IndexPath& ip) override;
    std::optional<double> heightForHeader(kit::TableView& t, int section) override;
    std::optional<double> heightForFooter(kit::TableView& t, int section) override;
    void didSelectRow(kit::TableView& t, const kit::IndexPath& ip) override;

private:
    void mainLayout();
    std::shared_ptr<kit::TapGestureRecognizer> refreshTap_;
};

}  // namespace client
