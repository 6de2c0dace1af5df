#pragma once
// The A-Z brand list as a view of its own, for screens outside the car tab
// (the car clubs): it loads the brands through the car-list cache and tells
// its delegate which brand was tapped.

#include <memory>
#include <string>
#include <vector>

#include "src/session/CarListCache.h"
#include "src/ui/Letterrail.h"
#include "src/ui/NoDataView.h"

namespace client {

class CarBrandViewDelegate {
public:
    virtual ~CarBrandViewDelegate() = default;
    virtual void didSelectedBrandID(const std::string& /*brandId*/) {}
};

class CarBrandView : public kit::View, public LetterrailDelegate {
public:
    // Builds the list; load() starts the first load (it needs the view owned).
    static std::shared_ptr<CarBrandView> initWithFrame(const kit::Rect& frame);
    explicit CarBrandView(const kit::Rect& frame);
    std::string_view className() const override { return "CarBrandView"; }

    std::shared_ptr<Letterrail> carTableView;
    std::weak_ptr<CarBrandViewDelegate> delegate;
    std::vector<std::string> indexArr;
    kit::Value carBrandListArr = kit::Value::array();
    std::shared_ptr<NoDataView> noDataView;

    void loadData();

    std::vector<std::string> sectionIndexTitlesForABELTableView(Letterrail& rail) override;
    std::string titleString(int section) override;
    int numberOfSections(kit::TableView& table) override;
    int numberOfRows(kit::TableView& table, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& table, const kit::IndexPath& ip) override;
    std::optional<std::string> titleForHeader(kit::TableView& table, int section) override;
    std::optional<double> heightForRow(kit::TableView& table, const kit::IndexPath& ip) override;
    std::optional<double> heightForHeader(kit::TableView& table, int section) override;
    std::shared_ptr<kit::View> viewForHeader(kit::TableView& table, int section) override;
    void didSelectRow(kit::TableView& table, const kit::IndexPath& ip) override;

private:
    void showNoNetwork();
    std::shared_ptr<CarListCache> carList_;
};

}  // namespace client
