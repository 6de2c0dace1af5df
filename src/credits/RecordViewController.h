#pragma once
// "兑换记录": the goods the signed-in user has exchanged for coins, page by
// page (pull down for page 1, pull up for the next), with an empty state
// when there are none and a failed state that asks again when tapped.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "kit/foundation/Value.h"
#include "kit/ui/TableView.h"
#include "src/credits/RecordItem.h"
#include "src/ui/BaseViewController.h"
#include "src/ui/NoDataView.h"
#include "src/ui/TugloadBackNormalFooter.h"
#include "src/ui/TugloadFrameHeader.h"

namespace client {

class RecordViewController : public BaseViewController,
                             public kit::TableViewDataSource,
                             public kit::TableViewDelegate {
public:
    std::string_view className() const override { return "RecordViewController"; }

    std::vector<RecordItem> dataSource;
    std::shared_ptr<kit::TableView> tableView;
    std::int64_t page = 1;
    // The failed state, made on first need.
    std::shared_ptr<NoDataView> noDataView;
    // The empty state, made on first need and shown again after.
    std::shared_ptr<NoDataView> emptyView;
    std::shared_ptr<TugloadFrameHeader> header;
    std::shared_ptr<TugloadBackNormalFooter> footer;

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void upLoadData();
    void loadMoreData();
    void loadNetworkData();
    void noNetwork();

    int numberOfRows(kit::TableView&, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView&, const kit::IndexPath&) override;
    std::optional<double> heightForRow(kit::TableView&, const kit::IndexPath&) override;

private:
    void initView();
    void loaded(std::int64_t requested, const kit::Value& reply);
    void showEmpty();
    void hideStates();

    // The last page asked for failed: the next pull-up asks for it again.
    bool pageFailed_ = false;
};

}  // namespace client
