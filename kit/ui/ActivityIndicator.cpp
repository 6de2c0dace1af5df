/*
 * Sizes a spinner by its style and turns it with an endless layer animation, which startAnimating
 * adds and stopAnimating removes under the same key.
 */
#include "kit/ui/ActivityIndicator.h"

namespace kit {

ActivityIndicator::ActivityIndicator(Style s) : style(s) {
    if (s == Style::Gray) color = Color::gray(0.5);
    // Starts out hidden, as the flag is true by default; changing it later takes effect at the
    // next stopAnimating.
    hidden = hidesWhenStopped;
    Size sz = sizeThatFits({});
    setFrame({0, 0, sz.width, sz.height});
    userInteractionEnabled = false;
}

void ActivityIndicator::startAnimating() {
    animating_ = true;
    hidden = false;
    LayerAnimation spin;
    spin.keyPath = "transform.rotation.z";
    spin.duration = 1;
    spin.repeatCount = LayerAnimation::forever;
    spin.description = "spin";
    layer().addAnimation("spin", std::move(spin));
}

void ActivityIndicator::stopAnimating() {
    animating_ = false;
    layer().removeAnimation("spin");
    if (hidesWhenStopped) hidden = true;
}

Size ActivityIndicator::sizeThatFits(Size) const {
    return style == Style::WhiteLarge ? Size{37, 37} : Size{20, 20};
}

}  // namespace kit
