#pragma once
// Text made safe for HTML: bytes that are not well-formed UTF-8 replaced
// with U+FFFD, and the characters markup gives meaning to escaped.

#include <string>
#include <string_view>

namespace kit::html {

std::string wellFormed(std::string_view in);
// s appended with &, <, > (and " in an attribute's value) escaped.
void appendEscaped(std::string& out, std::string_view s, bool attribute);

}  // namespace kit::html
