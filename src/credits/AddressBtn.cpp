/*
 * Styles a form row's button once on construction and places its arrow and title again on each
 * layout pass.
 */
#include "src/credits/AddressBtn.h"

#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace client {

AddressBtn::AddressBtn() {
    setTitleColor(kit::Color::rgb(168, 168, 168, 0.7));
    setBackgroundImage(kit::Image::named("us_common_btnselect"), kit::ControlState::Highlighted);
}

void AddressBtn::layoutSubviews() {
    // The base layout runs first, so the frames set below are the ones that stay.
    kit::Button::layoutSubviews();
    const kit::Rect b = bounds();
    imageView()->setFrame({b.width - 20, b.height / 2 - 5, 7, 14});
    titleLabel()->setFrame({87, b.height / 2 - 15, 170, 30});
    titleLabel()->textAlignment = kit::TextAlignment::Left;
    titleLabel()->font = kit::Font::system(14);
}

}  // namespace client
