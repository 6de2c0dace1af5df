#pragma once
// The A-Z brand list as a view of its own, for screens outside the car tab
// (the car clubs): it loads the brands through the car-list cache and tells
// its delegate which brand was tapped.

#include <memory>
#include <string>

#include "src/cars/CarBrandIndex.h"
#include "src/ui/BrandListView.h"
#include "src/ui/Letterrail.h"

namespace client {

using CarBrandViewDelegate = BrandListDelegate;

class CarBrandView : public BrandListView, public CarBrandIndex {
public:
    // Builds the list and starts the first load (which needs the view owned).
    static std::shared_ptr<CarBrandView> initWithFrame(const kit::Rect& frame);
    explicit CarBrandView(const kit::Rect& frame);
    std::string_view className() const override { return "CarBrandView"; }
};

}  // namespace client
