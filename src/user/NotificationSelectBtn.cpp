/*
 * A button that keeps its own places for title and tick; the constructor sets the looks for the
 * normal and selected states, and layoutSubviews() sets the frames.
 */
#include "src/user/NotificationSelectBtn.h"

#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace client {

NotificationSelectBtn::NotificationSelectBtn(const kit::Rect& frame) : kit::Button(frame) {
    setTitleColor(kit::Color::rgb(51, 51, 51));
    setTitleColor(kit::Color::rgb(255, 132, 0), kit::ControlState::Selected);
    setImage(kit::Image::named("us_notification_tick", {12, 9}), kit::ControlState::Selected);
    titleLabel()->font = kit::Font::system(14);
}

void NotificationSelectBtn::layoutSubviews() {
    // The base layout goes first, so the frames set below are the ones that stand.
    kit::Button::layoutSubviews();
    const kit::Rect bounds = this->bounds();
    titleLabel()->setFrame({12, 0, 220, bounds.height});
    titleLabel()->textAlignment = kit::TextAlignment::Left;
    // The tick ends 12 from the right edge and is centred: in a row 44 high its top is at 17.5.
    imageView()->setFrame({bounds.width - 24, bounds.height / 2 - 4.5, 12, 9});
}

}  // namespace client
