#pragma once
// One community ranking: a dark 238-point head whose podium of the first
// three rises on the clock over a blurred picture of the winner, with the
// ranking's explanation and the user's own standing, and a list from the
// fourth place on.  Every user opens their page.

#include <memory>
#include <optional>
#include <vector>

#include "kit/foundation/Value.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "src/forum/BoardListState.h"
#include "src/forum/CommunityRankBtn.h"
#include "src/forum/CommunityRankModel.h"
#include "src/ui/BaseViewController.h"
#include "src/ui/BlurringPictureView.h"

namespace client {

class CommunityRankDetailController : public BaseViewController,
                                      public kit::TableViewDataSource,
                                      public kit::TableViewDelegate {
public:
    static constexpr const char* kCellId = "plateManagerCell";
    static constexpr double kHeadHeight = 238;
    // How far the podium sinks before it rises.
    static constexpr double kRise = 138;

    std::string_view className() const override { return "CommunityRankDetailController"; }

    kit::Value dataSource = kit::Value::array();     // places four on
    kit::Value topDataSource = kit::Value::array();  // the podium, at most three
    std::shared_ptr<kit::TableView> table;
    // First place (middle), second (left), third (right).
    std::vector<std::shared_ptr<CommunityRankBtn>> topBtns;
    std::shared_ptr<BlurringPictureView> topBgView;
    std::shared_ptr<kit::Label> introLabel;
    std::shared_ptr<kit::Label> myLabel;
    CommunityRankModel detailModel;  // set by the opener

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void requestData();
    void refreshUI(const kit::Value& selfNum);
    void checkUsers(const CommunityRankBtn& button);
    void selectUserID(const std::string& uid);
    void noNetworkWithtype(int type);
    const std::shared_ptr<NoDataView>& noDataView() const { return state_.view(); }

    int numberOfRows(kit::TableView&, int) override { return int(dataSource.size()); }
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView&, const kit::IndexPath&) override;
    std::optional<double> heightForRow(kit::TableView&, const kit::IndexPath&) override { return 70; }
    std::optional<double> heightForFooter(kit::TableView&, int) override { return 0.00001; }
    void didSelectRow(kit::TableView&, const kit::IndexPath&) override;

private:
    std::shared_ptr<kit::View> tableheaderView();
    void loaded(const kit::Value& reply);
    void riseDone();
    void blurWinner(const std::string& address);

    BoardListState state_{"暂时还没有数据噢～", "暂时还没有数据噢～"};
};

}  // namespace client
