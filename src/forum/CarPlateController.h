#pragma once
// The board page every other screen opens ("carPlate"): for a car club it
// opens the club's detail page and the club composer, which mentions the
// club's car series.

#include <memory>

#include "src/forum/CommunityPlateController.h"
#include "src/posts/CarPlateDistributeController.h"

namespace client {

class CarPlateController : public CommunityPlateController {
public:
    std::string_view className() const override { return "CarPlateController"; }

    std::shared_ptr<CarPlateDistributeController> carDistribute;

    void plateDetail() override;
    void distribute() override;
};

}  // namespace client
