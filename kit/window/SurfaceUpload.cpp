#include "kit/window/SurfaceUpload.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace kit::window {

namespace {
// The surface's pixels are the frame's (alpha aside): rows are copied as they are.
bool sameLayout(const SDL_PixelFormat& f) {
    return f.BytesPerPixel == 4 && f.Rmask == 0x00FF0000 && f.Gmask == 0x0000FF00 && f.Bmask == 0x000000FF;
}
}  // namespace

std::vector<PixelRect> SurfaceUpload::send(const std::uint8_t* frame, int stride, int width, int height,
                                           SDL_Surface& surface, bool whole) {
    if (!frame || !surface.pixels) return {};
    const int w = std::min(surface.w, width);
    const int h = std::min(surface.h, height);
    if (w <= 0 || h <= 0) return {};
    auto* out = static_cast<std::uint8_t*>(surface.pixels);
    const bool direct = sameLayout(*surface.format);
    const std::size_t bytes = std::size_t(stride) * std::size_t(height);
    if (!direct && shown_.size() != bytes) {
        shown_.resize(bytes);
        whole = true;
    }
    // A new surface (the window was resized or made again) holds nothing yet.
    if (&surface != lastSurface_ || w != lastWidth_ || h != lastHeight_) whole = true;
    std::vector<PixelRect> rects;
    if (whole) rects.push_back({0, 0, w, h});
    else if (direct) rects = changedRects(frame, stride, out, surface.pitch, w, h);
    else rects = changedRects(frame, stride, shown_.data(), stride, w, h);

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
            return {};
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
