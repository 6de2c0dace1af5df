/*
 * Supplies small like-button pictures, drawing them in code when the named asset has no pixels.
 * Each public method passes a name, a size in points, a colour and a shape test to one shared
 * rasterizer. Nothing is cached here, so a missing asset is drawn again on each call.
 */
#include "src/ui/LikeArtwork.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace client {

namespace {

// A picture of w x h points (two pixels a point unless told), coloured where `inside`
// holds for the pixel's centre in coordinates from -1 to 1.
kit::ImagePtr draw(const std::string& name, int w, int h, kit::Color color,
                   const std::function<bool(double x, double y)>& inside, double scale = 2) {
    // A real asset wins, and the size, colour and shape given here are then ignored.
    kit::ImagePtr asset = kit::Image::named(name);
    if (!asset->isPlaceholder()) return asset;
    const int pw = int(w * scale), ph = int(h * scale);
    // Zero-filled, so pixels the shape test rejects stay fully transparent.
    std::vector<std::uint8_t> rgba(std::size_t(pw) * std::size_t(ph) * 4, 0);
    for (int py = 0; py < ph; ++py) {
        for (int px = 0; px < pw; ++px) {
            double x = (px + 0.5) / pw * 2 - 1;
            // Flipped so that y grows upward while rows run downward: in a 32-pixel-high picture
            // row 0 gives 1 - 0.5 / 32 * 2, about 0.97.
            double y = 1 - (py + 0.5) / ph * 2;
            if (!inside(x, y)) continue;
            std::uint8_t* p = &rgba[(std::size_t(py) * std::size_t(pw) + std::size_t(px)) * 4];
            p[0] = std::uint8_t(color.red255());
            p[1] = std::uint8_t(color.green255());
            p[2] = std::uint8_t(color.blue255());
            p[3] = std::uint8_t(std::lround(color.a * 255));
        }
    }
    return kit::Image::fromPixels(pw, ph, std::move(rgba), scale)->renamed(name);
}

// The classic heart curve, scaled to fill the box.
bool inHeart(double x, double y, double grow) {
    // Dividing by grow shrinks the shape when grow is below 1.
    double hx = x * 1.25 / grow, hy = (y * 1.3 + 0.25) / grow;
    double a = hx * hx + hy * hy - 1;
    return a * a * a - hx * hx * hy * hy * hy <= 0;
}

// A four-pointed star.
bool inStar(double x, double y) { return std::sqrt(std::abs(x)) + std::sqrt(std::abs(y)) <= 1; }

}  // namespace

kit::ImagePtr LikeArtwork::heart(bool selected) {
    if (selected) {
        return draw("di_favourite_select", 17, 16, kit::Color::rgb(255, 77, 79),
                    [](double x, double y) { return inHeart(x, y, 1); });
    }
    // The outline is the full heart minus the same heart at 0.75, leaving the middle transparent.
    return draw("di_favourite_normal", 17, 16, kit::Color::rgb(153, 153, 153),
                [](double x, double y) { return inHeart(x, y, 1) && !inHeart(x, y, 0.75); });
}

kit::ImagePtr LikeArtwork::spark() {
    // At a quarter pixel per point, 160 points take only 40 x 40 pixels.
    return draw("tab_click_spark", 160, 160, kit::Color::rgb(255, 205, 52), inStar, 0.25);
}

kit::ImagePtr LikeArtwork::twinkle() {
    return draw("us_TwinkleImage_normal", 16, 16, kit::Color::rgb(255, 244, 170), inStar);
}

}  // namespace client
