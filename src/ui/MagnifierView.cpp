/*
 * Shows a magnified copy of part of a view in a round window at alert level. Each setTouchPoint
 * call stores the point, moves the window and has redraw take a fresh snapshot and copy the square
 * around the point into the layer's contents. Setting viewToMagnify alone draws nothing, so set it
 * before the touch point.
 */
#include "src/ui/MagnifierView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "kit/foundation/Screen.h"
#include "kit/ui/ViewSnapshot.h"

namespace client {

MagnifierView::MagnifierView(const kit::Rect&) : kit::Window(kit::Rect{0, 0, kSide, kSide}) {
    layer().borderColor = kit::Color::lightGray();
    layer().borderWidth = 0.5;
    layer().cornerRadius = kSide / 2;
    layer().masksToBounds = true;
    windowLevel = kAlertLevel;
}

void MagnifierView::setTouchPoint(kit::Point point) {
    touchPoint_ = point;
    setCenter({point.x, point.y - 10});
    redraw();
}

// The window's picture: the view drawn at 1.5 times, the touch point at its middle.
void MagnifierView::redraw() {
    if (!viewToMagnify) return;
    const double scale = kit::Screen::main().scale > 0 ? kit::Screen::main().scale : 1;
    const double px = kZoom * scale;  // pixels of the drawing per point of the view
    kit::ImagePtr drawn = kit::ViewSnapshot::ofView(*viewToMagnify, px);
    const int side = int(std::lround(kSide * scale));
    // Top left of the copied square, in snapshot pixels. At screen scale 2, px is 3 and side 160,
    // so a touch at x 100 gives left 220 and lands on column 80, the middle.
    const int left = int(std::lround(touchPoint_.x * px - side / 2.0));
    const int top = int(std::lround(touchPoint_.y * px - side / 2.0));
    // Starts as transparent zeros; pixels that fall outside the snapshot, near the view's edges,
    // keep them.
    std::vector<std::uint8_t> out(std::size_t(side) * std::size_t(side) * 4, 0);
    const auto& in = drawn->pixels();
    for (int y = 0; y < side; ++y) {
        const int sy = top + y;
        if (sy < 0 || sy >= drawn->pixelHeight()) continue;
        for (int x = 0; x < side; ++x) {
            const int sx = left + x;
            if (sx < 0 || sx >= drawn->pixelWidth()) continue;
            const std::size_t from = (std::size_t(sy) * std::size_t(drawn->pixelWidth()) + std::size_t(sx)) * 4;
            if (from + 4 > in.size()) continue;
            std::copy_n(in.begin() + long(from), 4, out.begin() + long((std::size_t(y) * std::size_t(side) + std::size_t(x)) * 4));
        }
    }
    layer().contents = kit::Image::fromPixels(side, side, std::move(out), scale);
}

}  // namespace client
