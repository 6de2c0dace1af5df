/*
 * Escapes text in one pass, so ampersands it adds are not escaped again; UTF-8 sequences pass
 * through unchanged, byte by byte.
 */
#include "backend/server/HtmlText.h"

namespace backend {

std::string htmlEscaped(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace backend
