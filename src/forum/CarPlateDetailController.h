#pragma once
// The detail page the board page opens.

#include "src/forum/PlateDetailController.h"

namespace client {

class CarPlateDetailController : public PlateDetailController {
public:
    std::string_view className() const override { return "CarPlateDetailController"; }
};

}  // namespace client
