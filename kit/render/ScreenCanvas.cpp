#include "kit/render/ScreenCanvas.h"

#include <cairo.h>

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

bool ScreenCanvas::draw(const Window& window, double scale) {
    int w = 0, h = 0;
    if (!pictureSize(window, scale, w, h)) return false;
    if (!surface_ || w != width_ || h != height_) {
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
    cairo_t* cr = cairo_create(surface_);
    // The backdrop covers the last frame whole: nothing of it shows through.
    paintView(cr, window, scale, true, images_);
    cairo_destroy(cr);
    cairo_surface_flush(surface_);
    images_.endFrame(kKeepImageFrames);
    return true;
}

const std::uint8_t* ScreenCanvas::pixels() const {
    return surface_ ? cairo_image_surface_get_data(surface_) : nullptr;
}

}  // namespace kit::render
