#pragma once
// "名人堂": every community ranking with its leading users.  A ranking's
// strip opens its detail, an avatar the user's page.  Loaded once; the
// failed state reloads on a tap, and a failure after a list was shown keeps it.

#include <memory>
#include <optional>

#include "kit/foundation/Value.h"
#include "kit/ui/TableView.h"
#include "src/forum/BoardListState.h"
#include "src/forum/CommunityRankHomeCellDelegate.h"
#include "src/forum/CommunityRankModel.h"
#include "src/ui/BaseViewController.h"

namespace client {

class CommunityRankHomeController : public BaseViewController,
                                    public kit::TableViewDataSource,
                                    public kit::TableViewDelegate,
                                    public CommunityRankHomeCellDelegate {
public:
    static constexpr const char* kCellId = "plateManagerCell";

    std::string_view className() const override { return "CommunityRankHomeController"; }

    // "all_rankings"; empty until the first successful reply.
    kit::Value dataSource = kit::Value::array();
    std::shared_ptr<kit::TableView> table;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void requestData();
    // 0: no rankings; otherwise the failed state, whose tap loads again.
    void noNetworkWithtype(int type);
    const std::shared_ptr<NoDataView>& noDataView() const { return state_.view(); }
    void selectUserID(const std::string& uid) override;
    void enterDetailRank(const CommunityRankModel& ranking);

    int numberOfSections(kit::TableView&) override { return int(dataSource.size()); }
    int numberOfRows(kit::TableView&, int) override { return 1; }
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView&, const kit::IndexPath&) override;
    std::optional<double> heightForRow(kit::TableView&, const kit::IndexPath&) override;
    std::optional<double> heightForHeader(kit::TableView&, int) override { return 0.00001; }
    std::optional<double> heightForFooter(kit::TableView&, int section) override;

private:
    void loaded(const kit::Value& reply);
    // The rows on screen spring in from the sides, alternating.
    void springRowsIn();

    BoardListState state_{"暂时还没有数据噢～", "暂时还没有数据噢～"};
    bool received_ = false;
};

}  // namespace client
