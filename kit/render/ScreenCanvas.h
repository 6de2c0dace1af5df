#pragma once
// A window's screen drawn frame after frame into one buffer that is kept,
// for showing on a desktop.  The pixels are cairo's ARGB32 (premultiplied,
// native endian: SDL's ARGB8888); over the black backdrop every pixel is
// opaque, so they are straight colour too, the same as renderWindow's
// picture.  Images decoded for one frame are kept for the next ones.

#include <cstdint>

#include "kit/render/ImagePainter.h"
#include "kit/ui/Window.h"

struct _cairo_surface;

namespace kit::render {

class ScreenCanvas {
public:
    ScreenCanvas();
    ~ScreenCanvas();
    ScreenCanvas(const ScreenCanvas&) = delete;
    ScreenCanvas& operator=(const ScreenCanvas&) = delete;

    // Draws the whole screen at the scale (as it stands: layout is the
    // caller's); false when it has no size or is too big to draw.
    bool draw(const Window& window, double scale);

    int width() const { return width_; }
    int height() const { return height_; }
    // Bytes from one row to the next.
    int stride() const { return stride_; }
    // The last frame drawn; null before one was.
    const std::uint8_t* pixels() const;
    std::size_t cachedImages() const { return images_.cachedImages(); }

private:
    ::_cairo_surface* surface_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
    ImagePainter images_;
};

}  // namespace kit::render
