#pragma once
// Shows an image, scaled by its content mode; can cycle through frames.

#include <vector>

#include "kit/ui/Image.h"
#include "kit/ui/View.h"

namespace kit {

class ImageView : public View {
public:
    ImageView();
    explicit ImageView(const Rect& frame);
    // Sized to the image.
    explicit ImageView(ImagePtr image);
    std::string_view className() const override { return "ImageView"; }

    ImagePtr image;
    ImagePtr highlightedImage;
    bool highlighted = false;
    // The image shown now (the highlighted one while highlighted).
    ImagePtr currentImage() const { return highlighted && highlightedImage ? highlightedImage : image; }
    // A picture with words drawn in it reads as its accessibility label.
    std::string visibleText() const override { return accessibilityLabel; }

    std::vector<ImagePtr> animationImages;
    double animationDuration = 0;
    int animationRepeatCount = 0;
    void startAnimating() { animating_ = !animationImages.empty(); }
    void stopAnimating() { animating_ = false; }
    bool isAnimating() const { return animating_; }

    Size sizeThatFits(Size) const override;

private:
    bool animating_ = false;
};

using ImageViewPtr = std::shared_ptr<ImageView>;

}  // namespace kit
