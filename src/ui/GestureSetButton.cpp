/*
 * Sets the fixed look once in the constructor and, after the base layout, places arrow and title
 * by hand around the vertical middle.
 */
#include "src/ui/GestureSetButton.h"

#include "kit/ui/Image.h"

namespace client {

GestureSetButton::GestureSetButton() : GestureSetButton(kit::Rect{}) {}

GestureSetButton::GestureSetButton(const kit::Rect& frame) : kit::Button(kit::Button::Type::Custom) {
    setFrame(frame);
    setBackgroundImage(kit::Image::named("us_common_btnselect"), kit::ControlState::Highlighted);
    setTitleColor(kit::Color::rgb(51, 51, 51));
}

void GestureSetButton::layoutSubviews() {
    kit::Button::layoutSubviews();
    const double w = bounds().width;
    const double h = bounds().height;
    // In a 320 by 44 row the arrow lands at 300, 15 and ends 13 points short of the right edge.
    imageView()->setFrame({w - 20, h / 2 - 7, 7, 14});
    imageView()->contentMode = kit::ContentMode::ScaleAspectFit;
    titleLabel()->setFrame({10, h / 2 - 15, 170, 30});
    titleLabel()->textAlignment = kit::TextAlignment::Left;
    titleLabel()->font = kit::Font::system(14);
}

}  // namespace client
