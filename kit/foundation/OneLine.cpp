/*
 * Copies the text byte by byte in one pass, writing control characters as visible escapes.
 */
#include "kit/foundation/OneLine.h"

namespace kit::text {

std::string oneLine(std::string_view s) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Unsigned, since a plain char may be negative from 0x80 up and would then pass the c <
        // 0x20 test below.
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            // The high four bits, then the low: 0x1B gives kHex[1] and kHex[11], so "\x1B".
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(s[i + 1]) < 0xA0) {
            // U+0080..U+009F, the C1 controls, are C2 80..C2 9F in UTF-8.
            const auto low = static_cast<unsigned char>(s[++i]);
            out += "\\u00";
            out += kHex[low >> 4];
            out += kHex[low & 15];
        } else {
            // A backslash passes unchanged too, so the result cannot be turned back into s with
            // certainty.
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace kit::text
