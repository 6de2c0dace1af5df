/*
 * Creates image views with user interaction off and measures them by the shown image's size in
 * points; without an image, the fitting size is a default Size.
 */
#include "kit/ui/ImageView.h"

namespace kit {

ImageView::ImageView() { userInteractionEnabled = false; }

ImageView::ImageView(const Rect& frame) : View(frame) { userInteractionEnabled = false; }

ImageView::ImageView(ImagePtr img) : ImageView() {
    image = std::move(img);
    if (image) setFrame({0, 0, image->size().width, image->size().height});
}

Size ImageView::sizeThatFits(Size) const {
    auto img = currentImage();
    return img ? img->size() : Size{};
}

}  // namespace kit
