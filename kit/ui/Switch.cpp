/*
 * A person's toggle flips the state before sending value-changed, so handlers already read the new
 * value.
 */
#include "kit/ui/Switch.h"

namespace kit {

Switch::Switch() { setFrame({0, 0, 51, 31}); }

bool Switch::userToggle() {
    if (!isEnabled() || !userInteractionEnabled || !isVisible()) return false;
    on_ = !on_;
    sendActions(ControlEvent::ValueChanged);
    return true;
}

}  // namespace kit
