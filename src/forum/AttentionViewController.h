#pragma once
// "我关注的专区": the boards the signed-in user follows, one row each with its
// icon and name; a row opens the board.  The list is asked for when the
// screen opens and again whenever it comes back on screen, so a board
// followed or left on its page shows as it now stands.

#include <memory>
#include <optional>
#include <string_view>

#include "kit/foundation/Value.h"
#include "kit/ui/TableView.h"
#include "src/forum/BoardListState.h"
#include "src/ui/BaseViewController.h"

namespace client {

class AttentionViewController : public BaseViewController,
                                public kit::TableViewDataSource,
                                public kit::TableViewDelegate {
public:
    static constexpr const char* kCellId = "cell";

    std::string_view className() const override { return "AttentionViewController"; }

    std::shared_ptr<kit::TableView> tableView;
    // The boards of the last successful reply, in the server's order.
    kit::Value dataArray = kit::Value::array();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void getData();
    // 0: no followed boards; otherwise the failed state, whose tap asks again.
    void noNetworkWithtype(int type);
    const std::shared_ptr<NoDataView>& noNetworkView() const { return state_.view(); }

    int numberOfRows(kit::TableView&, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView&, const kit::IndexPath&) override;
    std::optional<double> heightForRow(kit::TableView&, const kit::IndexPath&) override;
    void didSelectRow(kit::TableView&, const kit::IndexPath&) override;

private:
    void loaded(const kit::Value& reply);

    BoardListState state_{"您还没有关注的专区噢～", "您还没有关注的专区噢～"};
    bool appeared_ = false;
};

}  // namespace client
