#pragma once
// The A-Z brand index of the car-list cache, as the one source of a
// Letterrail: it loads the brands, serves the table (logo rows under letter
// headers), covers it with a retry view when the load fails, and hands a
// tapped brand record to its owner.  A screen either is one (the brand list
// is all it shows) or holds one beside its other tables.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/Value.h"
#include "kit/ui/TableView.h"
#include "src/session/CarListCache.h"
#include "src/ui/Letterrail.h"
#include "src/ui/NoDataView.h"

namespace client {

class CarBrandIndex : public CarBrandSections, public LetterrailDelegate {
public:
    static constexpr double kHeaderHeight = 30;

    // Made by the first failed load and reused.
    std::shared_ptr<NoDataView> noDataView;
    // The retry view is the screen's height less this.
    double noNetworkInset = 64 + 49;
    // A brand row was tapped (its row is deselected already).
    std::function<void(const kit::Value& brand)> onSelectBrand;
    // A finger went down on the letter strip (true) or lifted (false).
    std::function<void(bool touching)> onStripTouch;

    // Serves `rail` from now on; `self` is this index, owned as long as its
    // screen is.
    void attach(const std::shared_ptr<Letterrail>& rail, const std::shared_ptr<CarBrandIndex>& self);
    // The brand list through the car-list cache (the file, or one request).
    void loadData();

    std::vector<std::string> sectionIndexTitlesForABELTableView(Letterrail& rail) override;
    std::string titleString(int section) override;
    void scrollerEnabled() override;
    void scrollerDisable() override;
    int numberOfSections(kit::TableView& table) override;
    int numberOfRows(kit::TableView& table, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& table, const kit::IndexPath& ip) override;
    std::optional<std::string> titleForHeader(kit::TableView& table, int section) override;
    std::optional<double> heightForRow(kit::TableView& table, const kit::IndexPath& ip) override;
    std::optional<double> heightForHeader(kit::TableView& table, int section) override;
    std::shared_ptr<kit::View> viewForHeader(kit::TableView& table, int section) override;
    void didSelectRow(kit::TableView& table, const kit::IndexPath& ip) override;

private:
    void showBrands(const CarBrandSections& sections);
    void showNoNetwork();
    const kit::Value* brandAt(const kit::IndexPath& ip) const;

    std::weak_ptr<CarBrandIndex> self_;
    std::weak_ptr<Letterrail> rail_;
    std::shared_ptr<CarListCache> carList_;
};

}  // namespace client
