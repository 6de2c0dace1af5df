#pragma once
// Percent escaping of URL texts and a small "key=value,key=value" reader.

#include <string>
#include <string_view>

#include "kit/foundation/Value.h"

namespace client {

class URLEncoding {
public:
    // Every byte but ASCII letters, digits and "-._~" becomes a "%" escape.
    static std::string URLEncodedString(std::string_view text);
    // "+" read as a space, then every escape decoded.
    static std::string URLDecodedString(std::string_view text);
    // A dictionary of the "key=value" pairs between commas; a later key
    // wins, a pair without "=" is skipped.
    static kit::Value PareseDic(std::string_view text);
};

}  // namespace client
