#pragma once
// Form and query text ("a=1&b=x+y") as the name-value pairs it holds.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace backend {

using FormPairs = std::vector<std::pair<std::string, std::string>>;

// The pairs in the order written; "+" is a space, then percent escapes are
// decoded.  An item without "=" is a name with an empty value.
FormPairs parseUrlEncoded(std::string_view text);

}  // namespace backend
