/*
 * Sets picture, caption and colour once at construction and puts both parts at fixed places on
 * each layout pass.
 */
#include "src/session/UserWechatButton.h"

namespace client {

UserWechatButton::UserWechatButton(kit::Button::Type type) : kit::Button(type) {
    setImage(kit::Image::named("us_ic_wechat", {30, 24}));
    setTitle("微信登录");
    setTitleColor(kit::Color::rgb(102, 102, 102));
}

void UserWechatButton::layoutSubviews() {
    // The base layout goes first, so the frames below have the last word.
    kit::Button::layoutSubviews();
    imageView()->setFrame({10, 0, 30, 24});
    titleLabel()->setFrame({0, 37, 50, 11});
    titleLabel()->textAlignment = kit::TextAlignment::Center;
    titleLabel()->font = kit::Font::system(11);
    tintColor = kit::Color::rgb(4, 19, 27);
}

}  // namespace client
