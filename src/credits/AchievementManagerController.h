#pragma once
// "成就称号管理": the signed-in user's achievements, one card each, with the
// progress to the next level, the toggle that makes a title the default one
// shown after the nickname, and the button that claims a waiting award.
// While a claim or a title change of a row is out, that row's button takes
// no second tap.

#include <memory>
#include <set>
#include <vector>

#include "kit/ui/TableView.h"
#include "src/credits/AchievementCell.h"
#include "src/credits/AchievementModel.h"
#include "src/credits/AchievementSetDelegate.h"
#include "src/ui/BaseViewController.h"
#include "src/ui/NoDataView.h"

namespace client {

class AchievementManagerController : public BaseViewController,
                                     public kit::TableViewDataSource,
                                     public kit::TableViewDelegate,
                                     public AchievementSetDelegate {
public:
    static constexpr const char* kCellId = "achivementCell";

    std::string_view className() const override { return "AchievementManagerController"; }
    void viewDidLoad() override;

    std::shared_ptr<kit::TableView> table;
    std::shared_ptr<NoDataView> noDataView;
    std::vector<std::shared_ptr<AchievementModel>> modelArray;
    std::shared_ptr<AchievementModel> currentModel;
    std::int64_t awardID = 0;

    void requestData();
    // 0: no titles; otherwise no network, with a tap that loads again.
    void noNetworkWithtype(int type);
    void setDataAtSection(int section, bool isDefault);

    int numberOfSections(kit::TableView&) override;
    int numberOfRows(kit::TableView&, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView&, const kit::IndexPath&) override;
    std::optional<double> heightForRow(kit::TableView&, const kit::IndexPath&) override;
    std::optional<double> heightForHeader(kit::TableView&, int section) override;
    std::optional<double> heightForFooter(kit::TableView&, int section) override;
    std::shared_ptr<kit::View> viewForHeader(kit::TableView&, int section) override;
    void didSelectRow(kit::TableView&, const kit::IndexPath&) override;

    void setNormalAchievementWithCell(AchievementCell& cell) override;
    void catchCurrentAwardWithCell(AchievementCell& cell) override;

private:
    void loaded(const kit::Value& reply);
    // The section of a model now, or -1 when it is no longer listed.
    int sectionOf(const AchievementModel* model) const;
    // The row's cell when it is on screen.
    std::shared_ptr<AchievementCell> visibleCell(int section);
    void claimed(const std::shared_ptr<AchievementModel>& old, const kit::Value& reply);
    void madeDefault(const std::shared_ptr<AchievementModel>& chosen);

    bool refreshTapAdded_ = false;
    // The models whose claim or title change is out.
    std::set<const AchievementModel*> claimsOut_;
    std::set<const AchievementModel*> defaultsOut_;
};

}  // namespace client
