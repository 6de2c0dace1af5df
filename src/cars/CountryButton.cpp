#include "src/cars/CountryButton.h"

namespace client {

void CountryButton::layoutSubviews() {
    kit::Button::layoutSubviews();
    const double w = bounds().width, h = bounds().height;
    imageView()->setFrame({0, 0, 54, 36});
    // Centred where a 12-point line at h - 22 would be, tall enough that the
    // glyphs are not cut.
    titleLabel()->setFrame({0, h - 24, w, 16});
    titleLabel()->font = kit::Font::system(12);
    titleLabel()->textAlignment = kit::TextAlignment::Center;
    setTitleColor(kit::Color::rgb(102, 102, 102));
    setTitleColor(kit::Color::rgb(255, 132, 0), kit::ControlState::Selected);
}

}  // namespace client
