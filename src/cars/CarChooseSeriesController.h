#pragma once
// The second screen of the car choosing flow ("车系选择"): the series of one
// brand grouped by maker; a series opens its models.

#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/Value.h"
#include "kit/ui/ActivityIndicator.h"
#include "kit/ui/TableView.h"
#include "src/ui/BaseViewController.h"
#include "src/ui/NoCarView.h"

namespace client {

class CarChooseSeriesController : public BaseViewController,
                                  public kit::TableViewDataSource,
                                  public kit::TableViewDelegate {
public:
    static constexpr double kSectionHeaderHeight = 30;

    std::string_view className() const override { return "CarChooseSeriesController"; }
    void viewDidLoad() override;

    int chooseStyle = 0;
    std::string brandID;
    // Maker names and their series, one entry per section each.
    std::vector<std::string> carManufacturerArr;
    kit::Value carInfoArr = kit::Value::array();
    std::shared_ptr<kit::TableView> rightTableView;
    std::shared_ptr<NoCarView> notCarView;
    std::shared_ptr<kit::ActivityIndicator> activityView;

    void setChooseStyle(int style) { chooseStyle = style; }
    void setBrandID(std::string id) { brandID = std::move(id); }

    int numberOfSections(kit::TableView& table) override;
    int numberOfRows(kit::TableView& table, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& table, const kit::IndexPath& ip) override;
    std::optional<double> heightForRow(kit::TableView& table, const kit::IndexPath& ip) override;
    std::optional<double> heightForHeader(kit::TableView& table, int section) override;
    std::shared_ptr<kit::View> viewForHeader(kit::TableView& table, int section) override;
    void didSelectRow(kit::TableView& table, const kit::IndexPath& ip) override;

private:
    void loadSeries();
    void showSeries(const kit::Value& groups);
    const kit::Value* seriesAt(const kit::IndexPath& ip) const;
};

}  // namespace client
