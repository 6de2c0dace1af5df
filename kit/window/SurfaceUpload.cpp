#include "kit/window/SurfaceUpload.h"

#include "kit/window/SdlLibrary.h"

#include <algorithm>
#include <cstring>

namespace kit::window {

namespace {
// The surface's pixels are the frame's (alpha aside): rows are copied as they are.
bool sameLayout(const SDL_PixelFormat& f) {
    return f.BytesPerPixel == 4 && f.Rmask == 0x00FF0000 && f.Gmask == 0x0000FF00 && f.Bmask == 0x000000FF;
}
}  // namespace

const std::vector<PixelRect>& SurfaceUpload::send(const std::uint8_t* frame, int stride, int width, int height,
                                                  SDL_Surface& surface, bool whole,
                                                  const std::vector<PixelRect>* within) {
    // Kept between frames: a frame at rest allocates nothing here.
    std::vector<PixelRect>& rects = sent_;
    rects.clear();
    if (!frame || !surface.pixels) return rects;
    const int w = std::min(surface.w, width);
    const int h = std::min(surface.h, height);
    if (w <= 0 || h <= 0) return rects;
    auto* out = static_cast<std::uint8_t*>(surface.pixels);
    const bool direct = sameLayout(*surface.format);
    const std::size_t bytes = std::size_t(stride) * std::size_t(height);
    if (!direct && shown_.size() != bytes) {
        shown_.resize(bytes);
        whole = true;
    }
    // A new surface (the window was resized or made again) holds nothing yet.
    if (&surface != lastSurface_ || w != lastWidth_ || h != lastHeight_) whole = true;
    compared_ = 0;
    // What the surface shows now, as the frame is laid out or as kept here.
    const std::uint8_t* shown = direct ? out : shown_.data();
    const int shownStride = direct ? surface.pitch : stride;
    if (whole) {
        rects.push_back({0, 0, w, h});
    } else if (!within) {
        changedRects(frame, stride, shown, shownStride, w, h, rects);
        compared_ = long(w) * h;
    } else {
        for (const PixelRect& part : *within) {
            const int x0 = std::max(0, part.x), y0 = std::max(0, part.y);
            const int x1 = std::min(w, part.x + part.width), y1 = std::min(h, part.y + part.height);
            if (x1 <= x0 || y1 <= y0) continue;
            const std::size_t a = std::size_t(y0) * std::size_t(stride) + std::size_t(x0) * 4;
            const std::size_t b = std::size_t(y0) * std::size_t(shownStride) + std::size_t(x0) * 4;
            compared_ += long(x1 - x0) * (y1 - y0);
            changedRects(frame + a, stride, shown + b, shownStride, x1 - x0, y1 - y0, found_);
            for (PixelRect r : found_) rects.push_back({r.x + x0, r.y + y0, r.width, r.height});
        }
    }

    const std::size_t bpp = surface.format->BytesPerPixel;
    for (const PixelRect& r : rects) {
        const std::size_t from = std::size_t(r.y) * std::size_t(stride) + std::size_t(r.x) * 4;
        std::uint8_t* to = out + std::size_t(r.y) * std::size_t(surface.pitch) + std::size_t(r.x) * bpp;
        if (direct) {
            for (int y = 0; y < r.height; ++y)
                std::memcpy(to + std::size_t(y) * std::size_t(surface.pitch), frame + from + std::size_t(y) * std::size_t(stride),
                            std::size_t(r.width) * 4);
            continue;
        }
        // Opaque pixels: cairo's premultiplied ARGB is SDL's ARGB8888 as it is.
        if (SDL_ConvertPixels(r.width, r.height, SDL_PIXELFORMAT_ARGB8888, frame + from, stride, surface.format->format,
                              to, surface.pitch) != 0) {
            forget();  // what the surface shows is unknown now
            rects.clear();
            return rects;
        }
        for (int y = 0; y < r.height; ++y) {
            const std::size_t at = from + std::size_t(y) * std::size_t(stride);
            std::memcpy(shown_.data() + at, frame + at, std::size_t(r.width) * 4);
        }
    }
    lastSurface_ = &surface;
    lastWidth_ = w;
    lastHeight_ = h;
    return rects;
}

}  // namespace kit::window
