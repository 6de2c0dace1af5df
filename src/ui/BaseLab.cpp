/*
 * Rounds the label through the shared helper after its own layout.
 */
#include "src/ui/BaseLab.h"

#include "src/ui/RoundedLayer.h"

namespace client {

void BaseLab::layoutSubviews() {
    kit::Label::layoutSubviews();
    applyRoundedLayer(*this, 3);
}

}  // namespace client
