#include "src/cars/TagBtn.h"

namespace client {

void TagBtn::layoutSubviews() {
    kit::Button::layoutSubviews();
    setTitleColor(kit::Color::rgb(102, 102, 102));
    setTitleColor(kit::Color::white(), kit::ControlState::Selected);
    titleLabel()->font = kit::Font::system(14);
    layer().cornerRadius = 3;
    layer().borderWidth = 0.5;
    layer().borderColor = kit::Color::rgb(194, 196, 201);
    setClipsToBounds(true);
}

}  // namespace client
