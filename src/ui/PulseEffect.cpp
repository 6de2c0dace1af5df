/*
 * Pulses a view's shadow with an endless opacity animation on its layer; the animation's presence
 * under one key is the only record that the view is pulsing.
 */
#include "src/ui/PulseEffect.h"

namespace client {

namespace {
constexpr const char* kPulseKey = "ZKPulse";
}

void startPulseWithColor(kit::View& v, const kit::Color& color, kit::Size offset, double frequency) {
    auto& layer = v.layer();
    layer.shadowColor = color;
    layer.shadowOffset = offset;
    layer.shadowOpacity = 0.9;
    // A layer that clips to its bounds would cut off the shadow.
    layer.masksToBounds = false;
    kit::LayerAnimation pulse;
    pulse.keyPath = "shadowOpacity";
    pulse.fromValue = 0.9;
    pulse.toValue = 0.2;
    pulse.duration = frequency;
    pulse.autoreverses = true;
    pulse.repeatCount = kit::LayerAnimation::forever;
    layer.addAnimation(kPulseKey, std::move(pulse));
}

void startPulseWithColor(kit::View& v, const kit::Color& color) {
    // The general overload leaves the radius as it is.
    v.layer().shadowRadius = 14;
    startPulseWithColor(v, color, {0, 0}, 2);
}

void startPulse(kit::View& v) { startPulseWithColor(v, reversedColor(v)); }

kit::Color reversedColor(const kit::View& v) {
    const kit::Color c = v.backgroundColor;
    // Alpha is kept: (1, 0.5, 0, 1) gives (0, 0.5, 1, 1).
    return {1 - c.r, 1 - c.g, 1 - c.b, c.a};
}

void stopPulseEffect(kit::View& v) {
    v.layer().removeAnimation(kPulseKey);
    // The layer's own opacity is 0.9, so removing the animation alone would leave a steady shadow.
    v.layer().shadowOpacity = 0;
}

bool isPulsating(const kit::View& v) { return v.layer().animation(kPulseKey) != nullptr; }

}  // namespace client
