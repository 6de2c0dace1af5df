#pragma once
// A brand row of the brand lists: logo and name (row height 55).

#include <memory>

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

namespace client {

class BrandCarCell : public kit::TableViewCell {
public:
    static constexpr double kRowHeight = 55;
    explicit BrandCarCell(std::string reuseIdentifier = "car_cell");
    std::string_view className() const override { return "BrandCarCell"; }

    std::shared_ptr<kit::ImageView> carLogoImg;
    std::shared_ptr<kit::Label> carName;
};

}  // namespace client
