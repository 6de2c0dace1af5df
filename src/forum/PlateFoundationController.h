#pragma once
// "奠基者": the users whose support opened a car club, each row opening the
// user's page.  Loaded once when the screen opens; a failure before any
// list arrived offers a reload, a later one changes nothing.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "kit/foundation/Value.h"
#include "kit/ui/TableView.h"
#include "src/forum/BoardListState.h"
#include "src/ui/BaseViewController.h"

namespace client {

class PlateFoundationController : public BaseViewController,
                                  public kit::TableViewDataSource,
                                  public kit::TableViewDelegate {
public:
    static constexpr const char* kCellId = "cell";

    std::string_view className() const override { return "PlateFoundationController"; }

    // The founders; none until the first successful reply.
    kit::Value dataSource = kit::Value::array();
    std::shared_ptr<kit::TableView> table;
    // The club's car series id, set by the opener.
    std::int64_t brandID = 0;

    void viewDidLoad() override;
    void requestData();
    // 0: no founders; otherwise the failed state, whose tap loads again.
    void noNetworkWithtype(int type);
    const std::shared_ptr<NoDataView>& noDataView() const { return state_.view(); }

    int numberOfRows(kit::TableView&, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView&, const kit::IndexPath&) override;
    std::optional<double> heightForRow(kit::TableView&, const kit::IndexPath&) override;
    std::optional<double> heightForHeader(kit::TableView&, int section) override;
    std::optional<double> heightForFooter(kit::TableView&, int section) override;
    std::shared_ptr<kit::View> viewForHeader(kit::TableView&, int section) override;
    void didSelectRow(kit::TableView&, const kit::IndexPath&) override;

private:
    void loaded(const kit::Value& reply);

    BoardListState state_{"暂时还没有数据噢～", "暂时还没有奠基者"};
    bool received_ = false;
};

}  // namespace client
