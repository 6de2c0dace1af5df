#pragma once
// Reading the pixels of a picture of the shared controls by points.

#include <cmath>
#include <cstdlib>

#include "kit/ui/Color.h"
#include "kit/ui/Geometry.h"
#include "kit/ui/Image.h"

namespace client::testsupport {

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

inline Rgb pixelAt(const kit::Image& picture, kit::Point p) {
    kit::Color c = picture.pixel(int(std::floor(p.x * picture.scale())), int(std::floor(p.y * picture.scale())));
    return {c.red255(), c.green255(), c.blue255()};
}

inline bool nearRgb(const Rgb& a, const Rgb& b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Pixels in a rectangle (in points) within the tolerance of a colour.
inline int countLike(const kit::Image& picture, const kit::Rect& r, const Rgb& c, int tolerance = 8) {
    const double s = picture.scale();
    int count = 0;
    for (int y = int(std::floor(r.y * s)); y < int(std::ceil(r.maxY() * s)); ++y) {
        for (int x = int(std::floor(r.x * s)); x < int(std::ceil(r.maxX() * s)); ++x) {
            kit::Color p = picture.pixel(x, y);
            if (nearRgb({p.red255(), p.green255(), p.blue255()}, c, tolerance)) ++count;
        }
    }
    return count;
}

}  // namespace client::testsupport
