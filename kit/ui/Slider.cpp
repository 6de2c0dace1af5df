#include "kit/ui/Slider.h"

#include <algorithm>

namespace kit {

void Slider::setValue(double v, bool) { value_ = std::clamp(v, minimumValue, std::max(minimumValue, maximumValue)); }

ImagePtr Slider::thumbImage(unsigned state) const {
    auto it = thumbImages_.find(state);
    if (it == thumbImages_.end()) it = thumbImages_.find(ControlState::Normal);
    return it == thumbImages_.end() ? nullptr : it->second;
}

bool Slider::userSlide(double v) {
    if (!isEnabled() || !userInteractionEnabled || !isVisible()) return false;
    double before = value_;
    setHighlighted(true);
    sendActions(ControlEvent::TouchDown);
    setValue(v);
    if (value_ != before) sendActions(ControlEvent::ValueChanged);
    setHighlighted(false);
    sendActions(ControlEvent::TouchUpInside);
    return true;
}

}  // namespace kit
