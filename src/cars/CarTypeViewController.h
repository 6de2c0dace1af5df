#pragma once
// "车型选择": the signed-in user adds a car series to the car types they
// follow.  The brand index of the car-list cache; a brand's series slide in
// from the right; a tapped series is followed at once (no duplicates, at most
// ten), the opener hears of it and the certification screen is pushed.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "src/cars/CarBrandIndex.h"
#include "src/cars/CarSeriesPanel.h"
#include "src/ui/BaseViewController.h"
#include "src/ui/Letterrail.h"
#include "src/ui/NoDataView.h"

namespace client {

class CarTypeViewController : public BaseViewController, public CarSeriesPanel {
public:
    static constexpr std::int64_t kMostFollowed = 10;
    using CarBlock = std::function<void(std::int64_t carID, const std::string& carType, const std::string& carImgUrl)>;

    std::string_view className() const override { return "CarTypeViewController"; }
    void viewDidLoad() override;

    // Set by the opener: how many types the user follows, and who hears of a follow.
    std::int64_t carCoutn = 0;
    CarBlock carBlock;

    // The brand sections (from the car-list cache); the tapped brand's
    // series are the panel's.
    CarBrandIndex brands;
    // The brand index's retry view, made by its first failed load.
    std::shared_ptr<NoDataView>& noNetworkView = brands.noDataView;
    std::string carImgUrl;
    std::int64_t carID = 0;
    std::string carType;

    std::shared_ptr<Letterrail> carTableView;

    void loadData();
    // Follows the series of the row, unless it is followed already or the limit is reached.
    void followSeries(const kit::Value& series);

protected:
    void didSelectSeries(const kit::Value& series) override;

private:
    void initView();
    void followed(const kit::Value& reply);
};

}  // namespace client
