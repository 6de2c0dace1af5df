/*
 * Styles a button and places its icon and title around the middle on each layout pass.
 */
#include "src/session/LoginBtn.h"

namespace client {

void LoginBtn::layoutSubviews() {
    kit::Button::layoutSubviews();
    layer().cornerRadius = 6;
    layer().borderColor = kit::Color::white();
    setClipsToBounds(true);
    backgroundColor = kit::Color::hex(0xff571a);
    titleLabel()->font = kit::Font::system(14);
    const double width = bounds().width;
    kit::Rect image = imageView()->frame();
    // Offsets count from the centre: at width 300 the icon starts at 87, the title at 128.
    image.x = width / 2 - 63;
    imageView()->setFrame(image);
    kit::Rect title = titleLabel()->frame();
    title.x = width / 2 - 22;
    titleLabel()->setFrame(title);
}

}  // namespace client
