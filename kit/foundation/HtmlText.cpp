#include "kit/foundation/HtmlText.h"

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
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += attribute ? "&quot;" : "\""; break;
            default: out += c;
        }
    }
}

}  // namespace kit::html
