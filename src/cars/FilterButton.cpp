/*
 * Stretches the title over the whole button after the base layout has run.
 */
#include "src/cars/FilterButton.h"

namespace client {

void FilterButton::layoutSubviews() {
    kit::Button::layoutSubviews();
    titleLabel()->setFrame(bounds());
    titleLabel()->textAlignment = kit::TextAlignment::Center;
}

}  // namespace client
