/*
 * Gives each control state its tick picture once, at construction; every layout pass then lets the
 * base class lay out first and overrides its picture and title frames from the current bounds.
 */
#include "src/session/OptionButton.h"

namespace client {

OptionButton::OptionButton() : kit::Button(kit::Button::Type::Custom) {
    setImage(kit::Image::named("register_gender_normal", {21, 21}), kit::ControlState::Normal);
    setImage(kit::Image::named("register_gender_select", {21, 21}), kit::ControlState::Selected);
    setTitleColor(kit::Color::black(), kit::ControlState::Normal);
}

void OptionButton::layoutSubviews() {
    kit::Button::layoutSubviews();
    const double w = bounds().width;
    const double h = bounds().height;
    // A button 100 wide and 40 high puts the picture at y 8.5 and the title at x 65, y 5.
    imageView()->setFrame({5, h / 2 - 11.5, 21, 21});
    titleLabel()->setFrame({w - 35, h / 2 - 15, 30, 30});
    titleLabel()->textAlignment = kit::TextAlignment::Center;
    titleLabel()->font = kit::Font::boldSystem(15);
}

}  // namespace client
