#pragma once
// A pulsing shadow on a view's layer, recorded under the key "ZKPulse".

#include "kit/ui/View.h"

namespace client {

// Shadow in the colour at the offset, its opacity swinging 0.9 -> 0.2 and back every period.
void startPulseWithColor(kit::View& v, const kit::Color& color, kit::Size offset, double frequency);
// Shadow radius 14, offset (0, 0), period 2 seconds.
void startPulseWithColor(kit::View& v, const kit::Color& color);
// In the inverse of the background colour.
void startPulse(kit::View& v);
kit::Color reversedColor(const kit::View& v);
void stopPulseEffect(kit::View& v);
bool isPulsating(const kit::View& v);

}  // namespace client
