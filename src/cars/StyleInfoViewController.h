#pragma once
// One car model: picture, name and guide price, a collect button, and the
// model's parameters grouped into sections.

#include <memory>
#include <string>

#include "kit/foundation/Value.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "src/cars/CollectToggle.h"
#include "src/session/CollectionData.h"
#include "src/ui/BaseViewController.h"

namespace client {

class StyleInfoViewController : public BaseViewController,
                                public kit::TableViewDataSource,
                                public kit::TableViewDelegate {
public:
    std::string_view className() const override { return "StyleInfoViewController"; }
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // Set by the opener.
    std::string carID;
    std::string carNameStr;
    std::string carPriceStr;

    kit::Value dataSource = kit::Value::array();
    std::shared_ptr<kit::View> containerView;
    std::shared_ptr<kit::ImageView> carImg;
    std::shared_ptr<kit::Label> carName;
    std::shared_ptr<kit::Label> car_org_pri;
    std::shared_ptr<kit::Button> collectBtn;
    std::shared_ptr<kit::TableView> tableView;

    // A parameter's text: "-" when absent (or null), numbers in plain
    // decimal form.
    static std::string valueText(const kit::Value& value);

    void loadData();
    void collectClicked();

    int numberOfSections(kit::TableView& table) override;
    int numberOfRows(kit::TableView& table, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& table, const kit::IndexPath& ip) override;
    std::optional<double> heightForRow(kit::TableView& table, const kit::IndexPath& ip) override;
    std::optional<double> heightForHeader(kit::TableView& table, int section) override;
    std::shared_ptr<kit::View> viewForHeader(kit::TableView& table, int section) override;

private:
    void initView();
    void readReply(const kit::Value& reply);
    const kit::Value& detailsOf(int section) const;
    // Series collect op 1 / delete op 7; model collect op 2 / delete op 8.
    CollectToggle collect_{CollectToggle::Ops{2, 8, [](const std::string& id, bool collected) {
        if (collected) {
            CollectionData::collectCarID(id);
        } else {
            CollectionData::removeCarCollect({id});
        }
    }}};
};

}  // namespace client
