/*
 * Sets up the sign-in button's picture and caption and stacks them by fixed frames.
 */
#include "src/user/UserQQButton.h"

namespace client {

UserQQButton::UserQQButton() : kit::Button(kit::Button::Type::Custom) {
    setImage(kit::Image::named("us_ic_qq", {24, 28}));
    setTitle("QQ登录");
    setTitleColor(kit::Color::rgb(102, 102, 102));
    tintColor = kit::Color::rgb(4, 19, 27);
}

void UserQQButton::layoutSubviews() {
    kit::Button::layoutSubviews();
    // Centred over the 50 wide caption: 13 + 24 + 13. The caption starts 7 points below the
    // picture.
    imageView()->setFrame({13, 0, 24, 28});
    titleLabel()->setFrame({0, 35, 50, 11});
    titleLabel()->textAlignment = kit::TextAlignment::Center;
    titleLabel()->font = kit::Font::system(11);
}

}  // namespace client
