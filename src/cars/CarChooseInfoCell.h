#pragma once
// A model row of the car choosing flow: shortened name, short description,
// guide price (row height 90).

#include <memory>
#include <string>

#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

namespace client {

class CarChooseInfoCell : public kit::TableViewCell {
public:
    static constexpr double kRowHeight = 90;
    explicit CarChooseInfoCell(std::string reuseIdentifier = "right_cell");
    std::string_view className() const override { return "CarChooseInfoCell"; }

    std::shared_ptr<kit::Label> carName;
    std::shared_ptr<kit::Label> carInfo;
    std::shared_ptr<kit::Label> carPrice;
    std::shared_ptr<kit::Label> car_org_pri;
};

}  // namespace client
