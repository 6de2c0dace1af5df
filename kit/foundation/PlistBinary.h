#pragma once
// The binary form of property lists ("bplist00"), read only.  Every offset,
// length and reference is checked against the buffer, nesting is limited to
// kMaxDepth and shared objects cannot expand past a fixed budget.

#include <optional>
#include <string_view>

#include "kit/foundation/Value.h"

namespace kit::plist {

// Nothing for anything malformed, including strings holding U+0000 and
// UTF-16 text with unpaired surrogates.  Dates that cannot be held (NaN,
// infinities, outside years 1 to 9999) are left out of their container.
std::optional<Value> parseBinary(std::string_view bytes);

}  // namespace kit::plist
