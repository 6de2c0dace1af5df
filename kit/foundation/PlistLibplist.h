#pragma once
// The libplist-based conversions this kit used before it had its own reader
// and writer, kept as the reference for compatibility tests and as the
// baseline in benchmarks.  XML only: binary input is refused here because
// libplist's binary reader aborts on some hostile files.

#include <optional>
#include <string>
#include <string_view>

#include "kit/foundation/Value.h"

namespace kit::plist::libplist {

std::optional<std::string> toXml(const Value& v);
std::optional<Value> fromXml(std::string_view bytes);

}  // namespace kit::plist::libplist
