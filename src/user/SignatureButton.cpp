/*
 * Styles a button and places its title and picture by hand on each layout pass, after the base
 * class has done its own layout, whose frames would otherwise win.
 */
#include "src/user/SignatureButton.h"

#include "kit/ui/Image.h"

namespace client {

SignatureButton::SignatureButton() : kit::Button(kit::Button::Type::Custom) {
    setBackgroundImage(kit::Image::named("us_common_btnselect"), kit::ControlState::Highlighted);
    setTitleColor(kit::Color::black());
}

void SignatureButton::layoutSubviews() {
    kit::Button::layoutSubviews();
    const double w = bounds().width;
    const double h = bounds().height;
    titleLabel()->setFrame({10, 10, 170, 30});
    titleLabel()->textAlignment = kit::TextAlignment::Left;
    titleLabel()->font = kit::Font::system(15);
    // In a button 320 by 60 the arrow sits at (300, 22).
    imageView()->setFrame({w - 20, h / 2 - 8, 7, 14});
    imageView()->contentMode = kit::ContentMode::ScaleAspectFit;
}

}  // namespace client
