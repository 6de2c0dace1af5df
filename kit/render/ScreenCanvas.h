#pragma once
// A window's screen drawn frame after frame into one buffer that is kept,
// for showing on a desktop.  The pixels are cairo's ARGB32 (premultiplied,
// native endian: SDL's ARGB8888); over the black backdrop every pixel is
// opaque, so they are straight colour too, the same as renderWindow's
// picture.  Images decoded for one frame are kept for the next ones.

#include <cstdint>
#include <vector>

#include "kit/render/ImagePainter.h"
#include "kit/ui/Window.h"

struct _cairo_surface;

namespace kit::render {

class ScreenCanvas {
public:
    // A box of pixels.
    struct Box {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    ScreenCanvas();
    ~ScreenCanvas();
    ScreenCanvas(const ScreenCanvas&) = delete;
    ScreenCanvas& operator=(const ScreenCanvas&) = delete;

    // Draws the whole screen at the scale (as it stands: layout is the
    // caller's); false when it has no size or is too big to draw.
    bool draw(const Window& window, double scale);
    // Draws only the given parts of the screen (in points) again, over the
    // last frame; the pixel boxes drawn (whole pixels, inside the frame).
    // The whole screen when there is no last frame of this size.
    std::vector<Box> drawParts(const Window& window, double scale, const std::vector<Rect>& parts);

    int width() const { return width_; }
    int height() const { return height_; }
    // Bytes from one row to the next.
    int stride() const { return stride_; }
    // The last frame drawn; null before one was.
    const std::uint8_t* pixels() const;
    std::size_t cachedImages() const { return images_.cachedImages(); }
    // How many views the last frame drew or looked into.
    std::size_t viewsEntered() const { return viewsEntered_; }

private:
    // A surface of the screen's pixel size; false when it cannot be made.
    bool prepare(const Window& window, double scale, bool& fresh);
    ::_cairo_surface* surface_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
    ImagePainter images_;
    std::size_t viewsEntered_ = 0;
};

}  // namespace kit::render
