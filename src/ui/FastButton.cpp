/*
 * Lets the base class lay out first, then overrides its picture and title frames.
 */
#include "src/ui/FastButton.h"

namespace client {

void FastButton::layoutSubviews() {
    kit::Button::layoutSubviews();
    imageView()->setFrame({2, 0, 50, 50});
    titleLabel()->setFrame({0, 64, 54, 12});
    titleLabel()->textAlignment = kit::TextAlignment::Center;
}

}  // namespace client
