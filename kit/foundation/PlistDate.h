#pragma once
// Dates as property lists hold them: whole seconds in ISO 8601 form
// ("2016-01-01T00:00:00Z") and seconds since 2001 in binary form, for
// years 1 to 9999 only, so every conversion stays inside integer range.

#include <optional>
#include <string>
#include <string_view>

#include "kit/foundation/Value.h"

namespace kit::plist {

// Seconds between 1970-01-01 and 2001-01-01, the binary form's epoch.
constexpr double kReferenceEpoch = 978307200.0;
// 0001-01-01T00:00:00Z and 9999-12-31T23:59:59Z, in seconds since 1970.
constexpr double kFirstDate = -62135596800.0;
constexpr double kLastDate = 253402300799.0;

// False for NaN, infinities and anything outside years 1 to 9999.
bool isHoldableDate(double secondsSince1970);
// The ISO form of the whole second at or before the date; nothing when it
// cannot be held.
std::optional<std::string> formatDate(Date d);
// "YYYY-MM-DDTHH:MM:SS[.fraction]Z"; the fraction is dropped, as libplist
// drops it.  Nothing for any other text or an impossible day or time.
std::optional<Date> parseDate(std::string_view text);

}  // namespace kit::plist
