/*
 * Places the "im_no_message" picture, 160 by 135, on a grey background and centres it by the
 * screen's width, not by the view's own frame.
 */
#include "src/user/IMView.h"

#include "kit/foundation/Screen.h"
#include "kit/ui/Image.h"

namespace client {

IMView::IMView(const kit::Rect& frame) : kit::View(frame) {
    backgroundColor = kit::Color::rgb(245, 245, 245);
    imgView = std::make_shared<kit::ImageView>(kit::Rect{kit::Screen::main().width / 2 - 80, 93, 160, 135});
    imgView->image = kit::Image::named("im_no_message");
    addSubview(imgView);
}

}  // namespace client
