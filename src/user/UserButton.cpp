/*
 * Sets the pictures and title colour once and places the parts by hand at each layout.
 */
#include "src/user/UserButton.h"

namespace client {

UserButton::UserButton() : kit::Button(kit::Button::Type::Custom) {
    setImage(kit::Image::named("us_common_more", {7, 14}));
    setBackgroundImage(kit::Image::named("us_common_btnselect"), kit::ControlState::Highlighted);
    setTitleColor(kit::Color::rgb(51, 51, 51));
}

void UserButton::layoutSubviews() {
    // The base layout runs first so that the frames below win. At a height of 50 the arrow sits at
    // y = 18 and the title at y = 10.
    kit::Button::layoutSubviews();
    const kit::Rect b = bounds();
    imageView()->setFrame({b.width - 20, b.height / 2 - 7, 7, 14});
    titleLabel()->setFrame({50, b.height / 2 - 15, 170, 30});
    titleLabel()->textAlignment = kit::TextAlignment::Left;
    titleLabel()->font = kit::Font::system(14);
    titleLabel()->textColor = kit::Color::rgb(51, 51, 51);
}

}  // namespace client
