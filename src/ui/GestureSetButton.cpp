#include "src/ui/GestureSetButton.h"

#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace client {

GestureSetButton::GestureSetButton() { setUp(); }

GestureSetButton::GestureSetButton(Type type) : BaseButton(type) { setUp(); }

void GestureSetButton::setUp() {
    setBackgroundImage(kit::Image::named("us_common_btnselect"), kit::ControlState::Highlighted);
    setTitleColor(kit::Color::rgb(51, 51, 51));
}

void GestureSetButton::layoutSubviews() {
    BaseButton::layoutSubviews();
    const kit::Rect b = bounds();
    imageView()->setFrame({b.width - 20, b.height / 2 - 7, 7, 14});
    titleLabel()->setFrame({10, b.height / 2 - 15, 170, 30});
    titleLabel()->textAlignment = kit::TextAlignment::Left;
    titleLabel()->font = kit::Font::system(14);
    titleLabel()->textColor = kit::Color::rgb(51, 51, 51);
}

}  // namespace client
