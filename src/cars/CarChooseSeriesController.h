#pragma once
// The second screen of the car choosing flow ("车系选择"): the series of one
// brand grouped by maker; a series opens its models.

#include <memory>
#include <string>

#include "kit/foundation/Value.h"
#include "kit/ui/ActivityIndicator.h"
#include "src/cars/CarSeriesTable.h"
#include "src/ui/BaseViewController.h"

namespace client {

class CarChooseSeriesController : public BaseViewController, public CarSeriesTable {
public:
    std::string_view className() const override { return "CarChooseSeriesController"; }
    void viewDidLoad() override;

    int chooseStyle = 0;
    std::string brandID;
    std::shared_ptr<kit::ActivityIndicator> activityView;

    void setChooseStyle(int style) { chooseStyle = style; }
    void setBrandID(std::string id) { brandID = std::move(id); }

protected:
    void didSelectSeries(const kit::Value& series) override;
    void seriesLoadEnded() override;
};

}  // namespace client
