#pragma once
// JSON from clients, read with a bound on nesting.  The back end refuses
// deep input before it is parsed, so no recursion (parsing, converting to
// kit::Value, copying, logging or recording) ever goes deeper than the bound.

#include <cstddef>
#include <optional>
#include <string_view>

#include "kit/foundation/Value.h"

namespace backend {

// The deepest nesting of arrays and objects the back end accepts; the top
// level object counts as one.
inline constexpr std::size_t kMaxJsonDepth = 512;

// Whether the arrays and objects of text nest at most maxDepth deep.  A scan
// of the bytes that skips strings: exact for valid JSON, and for text that
// is not valid JSON the parser refuses it anyway.
bool jsonDepthWithin(std::string_view text, std::size_t maxDepth = kMaxJsonDepth);

// Nothing when text nests deeper than maxDepth or is not JSON.
std::optional<kit::Value> parseLimitedJson(std::string_view text, std::size_t maxDepth = kMaxJsonDepth);

}  // namespace backend
