#pragma once
// Sends frames of opaque ARGB8888 pixels (the canvas's) to an SDL surface,
// only where they changed since the last frame sent.  A surface laid out as
// the frames are gets the rows as they are and is itself the record of what
// it shows; any other gets them converted, with a copy of what it shows kept
// here.

#include <cstdint>
#include <vector>

#include "kit/window/ChangedRects.h"

struct SDL_Surface;

namespace kit::window {

class SurfaceUpload {
public:
    // Copies the parts of the frame that changed (all of it when `whole`, or
    // when the surface or its size is new) into the surface.  The rectangles
    // sent (kept until the next send); nothing when nothing changed or the
    // copy failed.  With `within`, only those parts of the frame can have
    // changed, and only they are compared.
    const std::vector<PixelRect>& send(const std::uint8_t* frame, int stride, int width, int height, SDL_Surface& surface,
                                bool whole, const std::vector<PixelRect>* within = nullptr);
    // The surface went away: the next frame is sent whole.
    void forget() { lastSurface_ = nullptr; }
    // Pixels the last send compared with what the surface showed.
    long pixelsLastCompared() const { return compared_; }

private:
    std::vector<std::uint8_t> shown_;
    std::vector<PixelRect> sent_;
    std::vector<PixelRect> found_;
    const void* lastSurface_ = nullptr;
    int lastWidth_ = 0;
    int lastHeight_ = 0;
    long compared_ = 0;
};

}  // namespace kit::window
