#pragma once
// JSON text <-> kit::Value.  Text is UTF-8; characters beyond ASCII are
// written as themselves.  Integers stay integers, other numbers are reals.
// Reading rules: JsonReader.h; layout: JsonWriter.h.

#include <optional>
#include <string>
#include <string_view>

#include "kit/foundation/Value.h"

namespace kit::json {

// Containers nested deeper than this are refused: outside text must not be
// able to drive a walk over the result arbitrarily deep.
inline constexpr int kMaxDepth = 512;

// Nothing when the text is not valid JSON or nests deeper than kMaxDepth.
// The top level may be any value.  Takes any bytes: a fuzz entry point.
std::optional<Value> parse(std::string_view text);
// Nothing when the value holds something JSON cannot carry (data, dates,
// non-finite reals, text that is not UTF-8).  Pretty: indented, one member
// per line; the layout is stable for equal values.
std::optional<std::string> write(const Value& v, bool pretty = true);
// The error text of the last failed parse on this thread, for logs.
std::string lastError();

}  // namespace kit::json
