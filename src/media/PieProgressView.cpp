/*
 * Paints a progress disc pixel by pixel into a fresh image, once at construction and again
 * whenever setProgress stores a new value.
 */
#include "src/media/PieProgressView.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace client {

namespace {
constexpr int kPixelsPerPoint = 2;
}

PieProgressView::PieProgressView(const kit::Rect& frame) : kit::ImageView(frame) { redraw(); }

void PieProgressView::setProgress(double progress) {
    // clamp would let NaN through, so a value that isn't finite counts as 0.
    progress_ = std::clamp(std::isfinite(progress) ? progress : 0.0, 0.0, 1.0);
    redraw();
}

void PieProgressView::redraw() {
    // A view without size still gets one pixel, as an image needs some area.
    const int side = std::max(1, static_cast<int>(std::min(frame().width, frame().height) * kPixelsPerPoint));
    std::vector<std::uint8_t> px(static_cast<std::size_t>(side) * side * 4, 0);
    const double c = side / 2.0, r = side / 2.0 - 1;
    const double sweep = progress_ * 2 * std::numbers::pi;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const double dx = x + 0.5 - c, dy = y + 0.5 - c;
            if (dx * dx + dy * dy > r * r) continue;
            // Angle clockwise from twelve o'clock.
            double angle = std::atan2(dx, -dy);
            if (angle < 0) angle += 2 * std::numbers::pi;
            auto* p = &px[(static_cast<std::size_t>(y) * side + x) * 4];
            // At progress 0.25 the sweep is a quarter turn: the upper right quarter gets alpha
            // 200, the rest of the disc 90.
            const bool filled = angle <= sweep;
            p[0] = p[1] = p[2] = 255;
            p[3] = filled ? 200 : 90;
        }
    }
    image = kit::Image::fromPixels(side, side, std::move(px), kPixelsPerPoint)->renamed("pie");
}

}  // namespace client
