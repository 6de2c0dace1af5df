#pragma once
// The signed-in user's compare list.  In list mode rows are ticked to
// compare or delete them; opened with the ids of an open comparison
// (add mode) a tap hands one more model back to it.

#include <memory>
#include <string>

#include "kit/foundation/Value.h"
#include "kit/ui/Button.h"
#include "kit/ui/TableView.h"
#include "src/ui/BaseViewController.h"
#include "src/ui/CarChoiceReceiver.h"
#include "src/ui/NoCarView.h"
#include "src/ui/PopCarIdDelegate.h"

namespace client {

class CompareListController : public BaseViewController,
                              public kit::TableViewDataSource,
                              public kit::TableViewDelegate,
                              public CompareListOpening,
                              public CarChoiceReceiver {
public:
    static constexpr double kBarHeight = 54;
    static constexpr double kAnimation = 0.35;
    static constexpr double kToastSeconds = 3;
    static constexpr double kToastAboveBottom = 55;

    std::string_view className() const override { return "CompareListController"; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    std::shared_ptr<kit::TableView> tableView;
    std::shared_ptr<kit::View> bottomView;
    std::shared_ptr<kit::View> editView;
    std::shared_ptr<kit::Button> editButton;
    std::shared_ptr<kit::Button> selectAllBtn;
    std::shared_ptr<kit::Button> moreButton;
    std::shared_ptr<kit::Button> compareButton;
    std::shared_ptr<kit::Button> deleteButton;
    std::shared_ptr<kit::View> divider;
    std::shared_ptr<NoCarView> notCarView;
    kit::Value dataSource = kit::Value::array();
    kit::Value selectCarArr = kit::Value::array();
    kit::Value carChooseData;
    // Ids (texts) of the models in the open comparison; non-empty: add mode.
    kit::Value carIDs = kit::Value::array();
    std::weak_ptr<popCarIdDelegate> delegate;

    bool isAddMode() const { return !carIDs.empty(); }

    void setDelegate(std::weak_ptr<popCarIdDelegate> d) override { delegate = std::move(d); }
    void setCarChooseData(const kit::Value& record) override { carChooseData = record; }
    bool receivesCarChoice(int chooseStyle) const override { return chooseStyle == CarChooseStyle::compareList; }

    void editClicked();
    void selectAllClicked();
    void deleteClicked();
    void moreClicked();
    void compareClicked();
    void onSelectClick(const kit::IndexPath& ip, kit::Button& button);
    // A grey copy of the picture; nothing for a picture without size.
    static kit::ImagePtr grayImage(const kit::ImagePtr& image);

    int numberOfRows(kit::TableView& table, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& table, const kit::IndexPath& ip) override;
    std::optional<double> heightForRow(kit::TableView& table, const kit::IndexPath& ip) override;
    void didSelectRow(kit::TableView& table, const kit::IndexPath& ip) override;

private:
    void initView();
    void buildBars();
    bool isCompared(const kit::Value& record) const;
    void tellDelegateOfChange();
};

}  // namespace client
