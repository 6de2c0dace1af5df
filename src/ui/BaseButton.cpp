/*
 * Lets the button lay itself out first, then applies the shared rounding.
 */
#include "src/ui/BaseButton.h"

#include "src/ui/RoundedLayer.h"

namespace client {

void BaseButton::layoutSubviews() {
    kit::Button::layoutSubviews();
    applyRoundedLayer(*this, 3);
}

}  // namespace client
