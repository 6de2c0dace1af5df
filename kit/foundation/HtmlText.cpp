/*
 * Readies text for HTML in two separate steps: one replaces broken UTF-8, the other appends text
 * with markup characters escaped. Neither calls the other, and both copy untouched stretches
 * whole.
 */
#include "kit/foundation/HtmlText.h"

#include <algorithm>

#include "kit/foundation/Utf8.h"

namespace kit::html {

std::string wellFormed(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    auto* p = reinterpret_cast<const unsigned char*>(in.data());
    auto* end = p + in.size();
    // Well-formed stretches are copied whole.
    auto* kept = p;
    while (p < end) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        std::size_t n = utf8::sequenceLength(p, end);
        if (n == 0) {
            out.append(reinterpret_cast<const char*>(kept), std::size_t(p - kept));
            // Each bad byte gives one U+FFFD and is stepped over alone, so a good character right
            // after it is kept.
            out += "\xEF\xBF\xBD";
            kept = ++p;
        } else {
            p += n;
        }
    }
    out.append(reinterpret_cast<const char*>(kept), std::size_t(p - kept));
    return out;
}

void appendEscaped(std::string& out, std::string_view s, bool attribute) {
    // The runs between the characters escaped go in whole.
    const char* escaped = attribute ? "&<>\"" : "&<>";
    for (std::size_t from = 0; from < s.size();) {
        // With nothing left to escape the search gives npos; the min turns that into the end of s,
        // where the loop stops.
        const std::size_t at = std::min(s.find_first_of(escaped, from), s.size());
        out.append(s.data() + from, at - from);
        if (at == s.size()) break;
        switch (s[at]) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += "&quot;"; break;
        }
        from = at + 1;
    }
}

}  // namespace kit::html
