/*
 * Converts colours between 0 to 1 components and 0 to 255 integers, and prints them as hex text.
 */
#include "kit/ui/Color.h"

#include <algorithm>
#include <cmath>

#include "kit/foundation/Text.h"

namespace kit {

namespace {
// Clamps before scaling, so out-of-range components cannot leave 0 to 255; 0.5 gives 127.5, which
// rounds to 128.
int to255(double v) { return int(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }
}  // namespace

Color Color::rgb(int red, int green, int blue, double alpha) { return {red / 255.0, green / 255.0, blue / 255.0, alpha}; }

// Bits above the lowest 24 are masked off, so opacity comes from the alpha argument alone.
Color Color::hex(std::uint32_t v, double alpha) {
    return rgb(int((v >> 16) & 0xff), int((v >> 8) & 0xff), int(v & 0xff), alpha);
}

int Color::red255() const { return to255(r); }
int Color::green255() const { return to255(g); }
int Color::blue255() const { return to255(b); }

std::string Color::description() const {
    if (a >= 1) return text::format("#%02X%02X%02X", red255(), green255(), blue255());
    return text::format("#%02X%02X%02X%02X", red255(), green255(), blue255(), to255(a));
}

}  // namespace kit
