/*
 * Reads WIDTHxHEIGHT text into a size, or gives nothing when it does not parse or fit.
 */
#include "demo/ScreenSize.h"

#include <cstdlib>

namespace client {

std::optional<kit::Size> parseScreenSize(const std::string& text) {
    char* end = nullptr;
    const double w = std::strtod(text.c_str(), &end);
    if (!end || (*end != 'x' && *end != 'X')) return std::nullopt;
    const double h = std::strtod(end + 1, &end);
    if (!end || *end != '\0') return std::nullopt;
    // A missing side reads as 0 and fails here; the negated test also refuses NaN, which strtod
    // accepts.
    if (!(w >= 200 && w <= 2000 && h >= 200 && h <= 4000)) return std::nullopt;
    return kit::Size{w, h};
}

}  // namespace client
