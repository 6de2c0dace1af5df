#pragma once
// A series row: picture, series name and price range (row height 90).

#include <memory>

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

namespace client {

class BrandCarInfoCell : public kit::TableViewCell {
public:
    static constexpr double kRowHeight = 90;
    explicit BrandCarInfoCell(std::string reuseIdentifier = "carInfo_cell",
                              kit::TableViewCellStyle style = kit::TableViewCellStyle::Default);
    std::string_view className() const override { return "BrandCarInfoCell"; }

    std::shared_ptr<kit::ImageView> carImg;
    std::shared_ptr<kit::Label> carName;
    std::shared_ptr<kit::Label> carPrice;
};

}  // namespace client
