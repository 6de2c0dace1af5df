/*
 * Runs the image view's own layout before the shared rounding is applied.
 */
#include "src/ui/BaseImageView.h"

#include "src/ui/RoundedLayer.h"

namespace client {

void BaseImageView::layoutSubviews() {
    kit::ImageView::layoutSubviews();
    applyRoundedLayer(*this, 4);
}

}  // namespace client
