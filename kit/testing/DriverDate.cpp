// A person turning a date picker's wheels to a day.

#include "kit/foundation/DateFormat.h"
#include "kit/testing/Driver.h"
#include "kit/ui/DatePicker.h"

namespace kit::testing {

bool Driver::pickDate(const std::string& day) {
    auto picker = first<DatePicker>();
    if (!picker) return fail("no date picker is on screen");
    auto when = DateFormat::parse(day, "yyyy-MM-dd");
    if (!when) return fail("a day is written yyyy-MM-dd: " + day);
    if (!reachable(*picker)) return false;
    bool ok = picker->userSetDate(Date{*when});
    settle();
    return ok || fail("the date picker does not turn");
}

}  // namespace kit::testing
