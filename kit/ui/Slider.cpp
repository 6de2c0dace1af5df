/*
 * Maps a value to a thumb position and back, and turns a finger's slide into value changes. A
 * touch runs touchBegan, slideTo and touchEnded in that order; userSlide does all three at once.
 * The value at the start of the touch is kept so that a slider that is not continuous can tell at
 * the lift whether to report.
 */
#include "kit/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace kit {

void Slider::setValue(double v, bool) {
    // NaN would pass through the clamp; infinities go to the minimum too.
    if (!std::isfinite(v)) v = minimumValue;
    // The inner max keeps the clamp's bounds in order, as it requires, when the maximum is below
    // the minimum.
    value_ = std::clamp(v, minimumValue, std::max(minimumValue, maximumValue));
}

Rect Slider::thumbRect() const {
    const Rect b = bounds();
    const ImagePtr image = thumbImage(state());
    Size thumb = image && !image->isPlaceholder() ? image->size() : Size{28, 28};
    thumb.width = std::min(thumb.width, b.width);
    thumb.height = std::min(thumb.height, std::max(b.height, 1.0));
    const double span = maximumValue - minimumValue;
    const double fraction =
        span > 0 && std::isfinite(value_) ? std::clamp((value_ - minimumValue) / span, 0.0, 1.0) : 0.0;
    const double x = b.x + std::max(0.0, b.width - thumb.width) * fraction;
    return {x, b.midY() - thumb.height / 2, thumb.width, thumb.height};
}

// The inverse of thumbRect, taking x as the thumb's centre. For bounds 128 wide from 0 and a thumb
// of 28, travel is 100, so x 64 gives (64 - 14) / 100, half way.
double Slider::valueAt(double x) const {
    const Rect b = bounds();
    const double thumb = thumbRect().width;
    const double travel = b.width - thumb;
    const double fraction = travel > 0 ? std::clamp((x - b.x - thumb / 2) / travel, 0.0, 1.0) : 0.0;
    return minimumValue + fraction * std::max(0.0, maximumValue - minimumValue);
}

ImagePtr Slider::thumbImage(unsigned state) const {
    auto it = thumbImages_.find(state);
    if (it == thumbImages_.end()) it = thumbImages_.find(ControlState::Normal);
    return it == thumbImages_.end() ? nullptr : it->second;
}

bool Slider::userSlide(double v) {
    // An action may drop the last owner; this holds the slider until the touch has ended.
    auto keep = weak_from_this().lock();
    if (!touchBegan()) return false;
    slideTo(v);
    touchEnded(true);
    return true;
}

bool Slider::touchBegan() {
    valueAtTouch_ = value_;
    return Control::touchBegan();
}

void Slider::slideTo(double v) {
    if (!isTouched()) return;
    const double before = value_;
    setValue(v);
    // Compared after clamping, so pushing on past an end sends nothing.
    if (continuous && value_ != before) sendActions(ControlEvent::ValueChanged);
}

void Slider::touchEnded(bool inside) {
    if (!isTouched()) return;
    if (!continuous && value_ != valueAtTouch_) sendActions(ControlEvent::ValueChanged);
    Control::touchEnded(inside);
}

}  // namespace kit
