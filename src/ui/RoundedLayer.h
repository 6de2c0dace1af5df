#pragma once
// The rounding the small base views apply on each layout pass: a corner
// radius, a white border colour (no border width: the user of the class
// sets one where a border should show) and clipping.

#include "kit/ui/View.h"

namespace client {

inline void applyRoundedLayer(kit::View& v, double cornerRadius) {
    v.layer().cornerRadius = cornerRadius;
    v.layer().borderColor = kit::Color::white();
    v.setClipsToBounds(true);
}

}  // namespace client
