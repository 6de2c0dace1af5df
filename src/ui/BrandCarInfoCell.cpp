/*
 * Builds the series row once, at fixed frames; picture and texts are set later through the public
 * views.
 */
#include "src/ui/BrandCarInfoCell.h"

namespace client {

BrandCarInfoCell::BrandCarInfoCell(std::string reuseIdentifier, kit::TableViewCellStyle style)
    : kit::TableViewCell(style, std::move(reuseIdentifier)) {
    // Centred in the 90-high row: 17.5 + 55 + 17.5.
    carImg = std::make_shared<kit::ImageView>(kit::Rect(10, 17.5, 70, 55));
    carImg->layer().cornerRadius = 3;
    // Aspect fill can draw past the frame, so clipping keeps the picture inside its rounded
    // corners.
    carImg->setClipsToBounds(true);
    carImg->contentMode = kit::ContentMode::ScaleAspectFill;
    contentView()->addSubview(carImg);
    carName = std::make_shared<kit::Label>(kit::Rect(90, 25, 160, 20));
    carName->font = kit::Font::system(15);
    carName->textColor = kit::Color::rgb(51, 51, 51);
    contentView()->addSubview(carName);
    carPrice = std::make_shared<kit::Label>(kit::Rect(90, 55, 150, 13));
    carPrice->font = kit::Font::system(13);
    carPrice->textColor = kit::Color::rgb(153, 153, 153);
    contentView()->addSubview(carPrice);
}

}  // namespace client
