/*
 * Places a fixed-size picture and title around the button's centre, again on each layout pass,
 * once the base class has done its own.
 */
#include "src/session/QuickLoginButton.h"

namespace client {

QuickLoginButton::QuickLoginButton(kit::Button::Type type) : kit::Button(type) {
    setTitleColor(kit::Color::white());
    setTitleColor(kit::Color::rgb(235, 235, 235), kit::ControlState::Highlighted);
}

void QuickLoginButton::layoutSubviews() {
    kit::Button::layoutSubviews();
    const double width = bounds().width;
    const double height = bounds().height;
    // At a height of 100 the picture spans 17 to 62 and the title starts at 63.
    imageView()->setFrame({(width - 46) / 2, height / 2 - 33, 45, 45});
    titleLabel()->setFrame({(width - 80) / 2, height / 2 + 13, 80, 30});
    titleLabel()->textAlignment = kit::TextAlignment::Center;
    titleLabel()->font = kit::Font::system(12);
}

}  // namespace client
