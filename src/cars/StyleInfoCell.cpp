#include "src/cars/StyleInfoCell.h"

#include "kit/foundation/Screen.h"

namespace client {

StyleInfoCell::StyleInfoCell() : kit::TableViewCell(kit::TableViewCellStyle::Default, "cell") {
    const double w = kit::Screen::main().width;
    selectionStyle = kit::TableViewCellSelectionStyle::None;
    carParameterKey = std::make_shared<kit::Label>(kit::Rect(13, 0, 130, 50));
    carParameterKey->font = kit::Font::system(14);
    carParameterKey->textColor = kit::Color::rgb(51, 51, 51);
    carParameterKey->numberOfLines = 2;
    contentView()->addSubview(carParameterKey);
    carParameterValue = std::make_shared<kit::Label>(kit::Rect(w - 173, 0, 160, 50));
    carParameterValue->font = kit::Font::system(14);
    carParameterValue->textColor = kit::Color::rgb(153, 153, 153);
    carParameterValue->numberOfLines = 2;
    carParameterValue->textAlignment = kit::TextAlignment::Right;
    contentView()->addSubview(carParameterValue);
}

}  // namespace client
