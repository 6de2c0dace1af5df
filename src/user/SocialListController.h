#pragma once
// The signed-in user's follows and fans: two lists side by side in a pager
// under a two-title segment; unfollow after a question, follow back at once,
// a row opens that user's page.

#include <cstdint>
#include <memory>

#include "kit/foundation/Value.h"
#include "kit/ui/ActionSheet.h"
#include "kit/ui/Button.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TableView.h"
#include "src/ui/BaseViewController.h"
#include "src/ui/NoDataView.h"
#include "src/ui/RovoSegment.h"
#include "src/ui/TugloadBackNormalFooter.h"
#include "src/ui/TugloadFrameHeader.h"
#include "src/user/LookInfoViewController.h"

namespace client {

class SocialListController : public BaseViewController,
                             public kit::TableViewDataSource,
                             public kit::TableViewDelegate,
                             public RovoSegmentDelegate,
                             public kit::ActionSheetDelegate,
                             public SocialDelegate {
public:
    std::string_view className() const override { return "SocialListController"; }

    bool toFans = false;
    std::shared_ptr<RovoSegment> segment;
    std::shared_ptr<kit::ScrollView> containerScroll;
    std::shared_ptr<kit::TableView> attentionTable, fansTable;
    kit::Value attentionArr = kit::Value::array();
    kit::Value fansArr = kit::Value::array();
    std::int64_t page = 1;
    std::int64_t fansPage = 1;
    std::shared_ptr<NoDataView> noDataView, noFansDataView;
    kit::Value cancelInfo;

    void viewDidLoad() override;

    void upLoadAttentionData();
    void upLoadFansData();
    void loadMoreAttentionData();
    void loadMoreFansData();
    void updateSocialList() override;
    // type 0 empty, 1 failed; fans true for the fans list.
    void noNetworkWithtype(int type, bool fans);
    void attentionClicked(const kit::IndexPath& ip);
    void fansClicked(const kit::IndexPath& ip, kit::Button& button);
    void lookUserInfoWith(const kit::IndexPath& ip, bool fans);

    int numberOfRows(kit::TableView& table, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& table, const kit::IndexPath& ip) override;
    std::optional<double> heightForRow(kit::TableView&, const kit::IndexPath&) override;
    void didSelectRow(kit::TableView& table, const kit::IndexPath& ip) override;
    void scrollViewDidScroll(kit::ScrollView& scroll) override;
    void selectIndex(std::int64_t index) override;
    void actionSheetClickedButtonAtIndex(kit::ActionSheet&, int index) override;

private:
    struct List;
    List list(bool fans);
    void load(bool fans);
    void relate(int opType, const std::string& uid);
    void askUnfollow(const kit::Value& row);
    std::shared_ptr<kit::TableView> makeTable(double x, bool fans);
    std::shared_ptr<TugloadFrameHeader> attentionHeader_, fansHeader_;
    std::shared_ptr<TugloadBackNormalFooter> attentionFooter_, fansFooter_;
    // A follow or unfollow is on its way; a second tap sends nothing.
    bool relating_ = false;
};

}  // namespace client
