#pragma once
// A row of the my-cars list (height 70): the car type's picture and name,
// the default tag and certification status under the name, the radio
// button that makes it the default car, and the arrow of its fold-open panel.

#include <memory>

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"
#include "src/cars/CarItem.h"

namespace client {

class CarCell : public kit::TableViewCell {
public:
    static constexpr double kRowHeight = 70;
    static constexpr const char* kReuseId = "cell";
    // The certified badge a row gets after its name.
    static constexpr int kBadgeTag = 88;

    explicit CarCell(std::string reuseIdentifier = kReuseId);
    std::string_view className() const override { return "CarCell"; }

    std::shared_ptr<kit::View> cellView;
    std::shared_ptr<kit::ImageView> carImg;
    std::shared_ptr<kit::Label> carName;
    std::shared_ptr<kit::Label> carType;
    std::shared_ptr<kit::Label> carStatus;
    std::shared_ptr<kit::Label> carDefault;
    std::shared_ptr<kit::Button> selectButton;
    std::shared_ptr<kit::ImageView> carSelectImg;
    // What the radio button does: "设为常用", or "常用车辆" on the default car.
    std::shared_ptr<kit::Label> selectCaption;
    std::shared_ptr<kit::ImageView> carFoldImg;

    // Picture, name, type, default mark and status of the item.
    void reloadData(const CarItem& item);
    void changeArrowWithUp(bool up);
    void prepareForReuse() override;
};

}  // namespace client
