#pragma once
// JSON text <-> kit::Value.  Text is UTF-8; characters beyond ASCII are
// written as themselves.  Integers stay integers, other numbers are reals.

#include <optional>
#include <string>
#include <string_view>

#include "kit/foundation/Value.h"

namespace kit::json {

// Nothing when the text is not valid JSON.  The top level may be any value.
std::optional<Value> parse(std::string_view text);
// Nothing when the value holds something JSON cannot carry (data, dates,
// non-finite reals, text that is not UTF-8).  Pretty: indented, one member
// per line; the layout is stable for equal values.
std::optional<std::string> write(const Value& v, bool pretty = true);
// The error text of the last failed parse on this thread, for logs.
std::string lastError();

}  // namespace kit::json
