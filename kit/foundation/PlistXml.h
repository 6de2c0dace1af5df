#pragma once
// The XML form of property lists: a strict, iterative reader and a writer
// whose output libplist and other property-list readers accept.

#include <optional>
#include <string>
#include <string_view>

#include "kit/foundation/Value.h"

namespace kit::plist {

// The value of an XML property-list document; nothing when the text is not
// one, nests deeper than kMaxDepth, or its root is a date that cannot be held.
std::optional<Value> parseXml(std::string_view text);
// Nothing when the value holds a null or a date outside years 1 to 9999, or
// nests deeper than kMaxDepth.
std::optional<std::string> writeXml(const Value& v);

}  // namespace kit::plist
