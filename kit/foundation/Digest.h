#pragma once
// MD5 (RFC 1321) and base64.

#include <string>
#include <string_view>

#include "kit/foundation/Value.h"

namespace kit::digest {

// 32 lower-case hexadecimal digits of MD5 over the bytes.
std::string md5Hex(std::string_view bytes);
std::string base64Encode(std::string_view bytes);
std::string base64Decode(std::string_view text);

}  // namespace kit::digest
