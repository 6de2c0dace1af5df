#pragma once
// "托凡币": on one scrolling page, the fixed ways to earn coins, the box for
// the coin total and the user's recent income records (type 1, page 1) in
// a table that grows to its rows and never scrolls itself.

#include <memory>
#include <string>

#include "kit/foundation/Value.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TableView.h"
#include "src/ui/BaseViewController.h"

namespace client {

class MyTreasureViewController : public BaseViewController,
                                 public kit::TableViewDataSource,
                                 public kit::TableViewDelegate {
public:
    static constexpr const char* kPageName = "My_Treasure_Page";

    std::string_view className() const override { return "MyTreasureViewController"; }
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    kit::Value dataArray = kit::Value::array();
    std::shared_ptr<kit::TableView> table;
    std::shared_ptr<kit::ScrollView> scroll;
    // Where the next block starts, less 10.
    float height = 10;
    std::shared_ptr<kit::Label> totalTreasureLabel;
    // Shown in the total box when set before the view is made.
    std::string totalTreasure;

    void refreshUI();
    void httpRequest();

    int numberOfRows(kit::TableView&, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView&, const kit::IndexPath&) override;
    std::optional<double> heightForRow(kit::TableView&, const kit::IndexPath&) override;

private:
    void addWaysToEarn();
    void addTotal();
    void addIncomeList();
    double tableBottom() const;
};

}  // namespace client
