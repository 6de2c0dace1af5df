#include "src/ui/ColorExtensions.h"

#include <string>

#include "kit/foundation/Text.h"

namespace client {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The pair's value divided by 255 in single precision, as the screens'
// colours have always been computed; -1 when the pair is not hexadecimal.
double component(const std::string& s, std::size_t at) {
    int hi = hexDigit(s[at]), lo = hexDigit(s[at + 1]);
    if (hi < 0 || lo < 0) return -1;
    return static_cast<double>(static_cast<float>(hi * 16 + lo) / 255.0f);
}

}  // namespace

kit::Color colorWithHexString(std::string_view hex, double alpha) {
    std::string s = kit::text::toUpper(kit::text::trim(hex));
    if (s.size() < 6) return kit::Color::clear();
    if (kit::text::startsWith(s, "0X")) s.erase(0, 2);
    if (kit::text::startsWith(s, "#")) s.erase(0, 1);
    if (s.size() != 6) return kit::Color::clear();
    double r = component(s, 0), g = component(s, 2), b = component(s, 4);
    // A pair that is not hexadecimal has no sensible colour: treat the whole
    // text as unreadable, like any other malformed one.
    if (r < 0 || g < 0 || b < 0) return kit::Color::clear();
    return {r, g, b, alpha};
}

kit::ImagePtr imageWithColor(kit::Color color) { return kit::Image::filled(color, {1, 1}); }

}  // namespace client
