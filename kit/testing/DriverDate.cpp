// A person turning a date picker's wheels to a day, and sliding a slider.

#include "kit/foundation/DateFormat.h"
#include "kit/testing/Driver.h"
#include "kit/ui/DatePicker.h"
#include "kit/ui/Slider.h"

#include <cstdlib>

namespace kit::testing {

// The text is parsed before the reach check, so a malformed day fails with its own message and the
// picker untouched.
bool Driver::pickDate(const std::string& day) {
    auto picker = first<DatePicker>();
    if (!picker) return fail("no date picker is on screen");
    auto when = DateFormat::parse(day, "yyyy-MM-dd");
    if (!when) return fail("a day is written yyyy-MM-dd: " + day);
    if (!reachable(*picker)) return false;
    bool ok = picker->userSetDate(Date{*when});
    settle();
    // Settling comes first, so a failure reports the screen as it stands after the attempt.
    return ok || fail("the date picker does not turn");
}

bool Driver::slide(const std::string& value) {
    auto slider = first<Slider>();
    if (!slider) return fail("no slider is on screen");
    const bool percent = !value.empty() && value.back() == '%';
    char* end = nullptr;
    const std::string number = percent ? value.substr(0, value.size() - 1) : value;
    double v = std::strtod(number.c_str(), &end);
    // strtod stops at the first character it cannot read, so "42px" leaves end short of the
    // string's end and is refused. The empty check catches "" and "%", where end would match.
    if (number.empty() || end != number.c_str() + number.size()) return fail("a slider takes a number or N%: " + value);
    // With a range of 20 to 60, "25%" gives 20 + 0.25 * 40 = 30.
    if (percent) v = slider->minimumValue + v / 100 * (slider->maximumValue - slider->minimumValue);
    if (!reachable(*slider)) return false;
    const bool moved = slider->userSlide(v);
    settle();
    return moved || fail("the slider does not move");
}

}  // namespace kit::testing
