/*
 * Puts a heart and a count label into a burst button and plays the like. The constructor fixes
 * both frames and sets the particle values only when animating; dianzan later swaps the picture
 * and calls the inherited pop and burst.
 */
#include "src/ui/ZanButton.h"

#include "src/ui/LikeArtwork.h"

namespace client {

ZanButton::ZanButton(const kit::Rect& frame, std::int64_t style, bool animate)
    : BurstButton(frame), btnStyle(style), isAnimate(animate) {
    number = std::make_shared<kit::Label>();
    number->font = kit::Font::system(14);
    zanImage = std::make_shared<kit::ImageView>(LikeArtwork::heart(false));
    addSubview(number);
    addSubview(zanImage);
    if (animate) {
        particleImage = LikeArtwork::spark();
        particleScale = 0.05;
        particleScaleRange = 0.02;
    }

    // Laid out once, from the frame given.
    const double w = frame.width, h = frame.height;
    const double heartY = double(float((h - 17) / 2));
    // Both styles keep 3 points free on each side of the middle. At width 100, style 1 ends the
    // count at 47 and starts the heart at 53; style 2 has the heart from 30 to 47 and the count
    // from 53 to 100.
    if (style == 1) {
        number->setFrame({0, 0, w / 2 - 3, h});
        number->textAlignment = kit::TextAlignment::Right;
        zanImage->setFrame({w / 2 + 3, heartY, 17, 16});
    } else if (style == 2) {
        number->setFrame({w / 2 + 3, 0, w / 2 - 3, h});
        number->textAlignment = kit::TextAlignment::Left;
        zanImage->setFrame({w / 2 - 17 - 3, heartY, 17, 16});
    }
}

void ZanButton::dianzan() {
    zanImage->image = LikeArtwork::heart(true);
    // The picture has changed by now, so a button without animation still shows the like.
    if (!isAnimate) return;
    pop(kPopDuration);
    burst();
}

}  // namespace client
