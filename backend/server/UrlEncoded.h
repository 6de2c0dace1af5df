#pragma once
// Form and query text ("a=1&b=x+y") as the name-value pairs it holds.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace backend {

using FormPairs = std::vector<std::pair<std::string, std::string>>;

// The pairs in the order written; "+" is a space, then percent escapes are
// decoded.  An item without "=" is a name with an empty value.  One pass
// over the text, so a hostile body costs time in proportion to its size.
FormPairs parseUrlEncoded(std::string_view text);

// How many pairs parseUrlEncoded would give, without decoding any.
std::size_t urlEncodedFieldCount(std::string_view text);

}  // namespace backend
