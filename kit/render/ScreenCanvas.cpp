#include "kit/render/ScreenCanvas.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "kit/render/Render.h"

namespace kit::render {

namespace {
// An image not drawn for this many frames (some seconds) is let go.
constexpr long kKeepImageFrames = 600;
}  // namespace

ScreenCanvas::ScreenCanvas() = default;

ScreenCanvas::~ScreenCanvas() {
    if (surface_) cairo_surface_destroy(surface_);
}

bool ScreenCanvas::prepare(const Window& window, double scale, bool& fresh) {
    int w = 0, h = 0;
    fresh = false;
    if (!pictureSize(window, scale, w, h)) return false;
    if (!surface_ || w != width_ || h != height_) {
        fresh = true;
        if (surface_) cairo_surface_destroy(surface_);
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface_);
            surface_ = nullptr;
            width_ = height_ = stride_ = 0;
            return false;
        }
        width_ = w;
        height_ = h;
        stride_ = cairo_image_surface_get_stride(surface_);
    }
    return true;
}

bool ScreenCanvas::draw(const Window& window, double scale) {
    bool fresh = false;
    if (!prepare(window, scale, fresh)) return false;
    cairo_t* cr = cairo_create(surface_);
    // The backdrop covers the last frame whole: nothing of it shows through.
    viewsEntered_ = paintView(cr, window, scale, true, images_);
    cairo_destroy(cr);
    cairo_surface_flush(surface_);
    images_.endFrame(kKeepImageFrames);
    return true;
}

std::vector<ScreenCanvas::Box> ScreenCanvas::drawParts(const Window& window, double scale,
                                                       const std::vector<Rect>& parts) {
    bool fresh = false;
    if (!prepare(window, scale, fresh)) return {};
    if (fresh) {
        draw(window, scale);
        return {{0, 0, width_, height_}};
    }
    // Whole pixels: a part's edge never blends the new frame into the old one.
    std::vector<Box> boxes;
    for (const Rect& r : parts) {
        const int x0 = std::max(0, int(std::floor(r.x * scale)));
        const int y0 = std::max(0, int(std::floor(r.y * scale)));
        const int x1 = std::min(width_, int(std::ceil(r.maxX() * scale)));
        const int y1 = std::min(height_, int(std::ceil(r.maxY() * scale)));
        if (x1 > x0 && y1 > y0) boxes.push_back({x0, y0, x1 - x0, y1 - y0});
    }
    // A box inside another (a view that moved within its own place, seen
    // before and after) is painted, compared and sent once.
    const auto inside = [](const Box& a, const Box& b) {
        return a.x >= b.x && a.y >= b.y && a.x + a.width <= b.x + b.width && a.y + a.height <= b.y + b.height;
    };
    for (std::size_t i = 0; i < boxes.size();) {
        bool covered = false;
        for (std::size_t j = 0; j < boxes.size() && !covered; ++j) {
            covered = j != i && inside(boxes[i], boxes[j]) && (j < i || !inside(boxes[j], boxes[i]));
        }
        if (covered) {
            boxes.erase(boxes.begin() + std::ptrdiff_t(i));
        } else {
            ++i;
        }
    }
    if (boxes.empty()) return {};
    cairo_t* cr = cairo_create(surface_);
    std::vector<Rect> limits;
    for (const Box& b : boxes) {
        cairo_rectangle(cr, b.x, b.y, b.width, b.height);
        limits.push_back({double(b.x), double(b.y), double(b.width), double(b.height)});
    }
    cairo_clip(cr);
    viewsEntered_ = paintView(cr, window, scale, true, images_, &limits);
    cairo_destroy(cr);
    cairo_surface_flush(surface_);
    // Images passed over stay kept: frames that paint parts do not age them.
    return boxes;
}

const std::uint8_t* ScreenCanvas::pixels() const {
    return surface_ ? cairo_image_surface_get_data(surface_) : nullptr;
}

}  // namespace kit::render
