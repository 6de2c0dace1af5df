#pragma once
// The pictures of the like button and the sparkles: the asset of that name
// when the app has one, else a drawing of it made here, so the heart and
// the sparkles show in pictures of a screen.

#include "kit/ui/Image.h"

namespace client {

class LikeArtwork {
public:
    // "di_favourite_normal" (a grey outline) or "di_favourite_select" (a red heart), 17 x 16.
    static kit::ImagePtr heart(bool selected);
    // "tab_click_spark": the burst's particle, 160 x 160 (shown at a twentieth of that).
    static kit::ImagePtr spark();
    // "us_TwinkleImage_normal": one sparkle, 16 x 16.
    static kit::ImagePtr twinkle();
};

}  // namespace client
