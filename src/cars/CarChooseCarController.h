#pragma once
// The last screen of the car choosing flow ("车型选择"): the models of one
// series by model year.  The series bar picks the series itself, a row picks
// a model; either goes back to the screen that opened the flow.

#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/Value.h"
#include "kit/ui/ActivityIndicator.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "src/ui/BaseViewController.h"

namespace client {

class CarChooseCarController : public BaseViewController,
                               public kit::TableViewDataSource,
                               public kit::TableViewDelegate {
public:
    static constexpr double kSeriesBarHeight = 50;
    static constexpr double kSectionHeaderHeight = 26;
    static constexpr const char* kAlreadyCompared = "该车型已在对比列表中";

    std::string_view className() const override { return "CarChooseCarController"; }
    void viewDidLoad() override;

    int chooseStyle = 0;
    std::string titleString;
    std::string seriesID;
    // Year texts and their models, one entry per section each.
    std::vector<std::string> yearArr;
    kit::Value carStyleData = kit::Value::array();
    std::shared_ptr<kit::View> seriesBar;
    std::shared_ptr<kit::Label> seriesLabel;
    std::shared_ptr<kit::TableView> rightTab;
    std::shared_ptr<kit::ActivityIndicator> activityView;

    void setChooseStyle(int style) { chooseStyle = style; }
    void setTitleString(std::string name) { titleString = std::move(name); }
    void setSeriesID(std::string id) { seriesID = std::move(id); }

    // Picks the series itself (not for the compare list).
    void seriesChoose();
    // The car choice record to the receiver of styles 0, 1 and 3.
    bool popWithType(int type, const std::string& name, const std::string& carID);
    // A model for the compare list: refused when it is in the list already.
    bool popCarCompareData(const kit::Value& model, const std::string& carID);

    int numberOfSections(kit::TableView& table) override;
    int numberOfRows(kit::TableView& table, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& table, const kit::IndexPath& ip) override;
    std::optional<double> heightForRow(kit::TableView& table, const kit::IndexPath& ip) override;
    std::optional<double> heightForHeader(kit::TableView& table, int section) override;
    std::optional<double> heightForFooter(kit::TableView& table, int section) override;
    std::shared_ptr<kit::View> viewForHeader(kit::TableView& table, int section) override;
    void didSelectRow(kit::TableView& table, const kit::IndexPath& ip) override;

private:
    void buildSeriesBar();
    void loadModels();
    void showModels(const kit::Value& groups);
    const kit::Value* modelAt(const kit::IndexPath& ip) const;
};

}  // namespace client
