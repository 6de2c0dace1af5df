/*
 * Builds the row once, at fixed frames, and leaves its picture and name to be set through the two
 * public views.
 */
#include "src/ui/BrandCarCell.h"

namespace client {

BrandCarCell::BrandCarCell(std::string reuseIdentifier)
    : kit::TableViewCell(kit::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
    // Centred in the 55-high row: 7.5 + 40 + 7.5.
    carLogoImg = std::make_shared<kit::ImageView>(kit::Rect(10, 7.5, 40, 40));
    carLogoImg->contentMode = kit::ContentMode::ScaleAspectFit;
    contentView()->addSubview(carLogoImg);
    carName = std::make_shared<kit::Label>(kit::Rect(60, 20, 150, 15));
    carName->font = kit::Font::system(15);
    carName->textColor = kit::Color::rgb(51, 51, 51);
    contentView()->addSubview(carName);
}

}  // namespace client
