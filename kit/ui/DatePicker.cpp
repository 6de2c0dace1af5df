#include "kit/ui/DatePicker.h"

#include "kit/foundation/Clock.h"

namespace kit {

DatePicker::DatePicker() : date_{Clock::now()} { setFrame({0, 0, 320, 216}); }

void DatePicker::setDate(Date d, bool) {
    if (minimumDate && d.seconds < minimumDate->seconds) d = *minimumDate;
    if (maximumDate && d.seconds > maximumDate->seconds) d = *maximumDate;
    date_ = d;
}

bool DatePicker::userSetDate(Date d) {
    if (!isEnabled() || !userInteractionEnabled || !isVisible()) return false;
    setDate(d);
    sendActions(ControlEvent::ValueChanged);
    return true;
}

}  // namespace kit
