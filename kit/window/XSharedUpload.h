#pragma once
// Uploads to a window on an X display through memory shared with the server
// (its MIT-SHM extension): what the window shows is kept in a segment both
// map, as a surface the frames' changed parts are copied into, and each
// upload is a request naming those parts, flushed without waiting for the
// server.  The pixels go through no socket and no copy in Xlib; a frame's
// strip costs the server's reading it alone.  The requests go over SDL's
// connection, in order with SDL's own.
//
// The server reads a part when it gets to the request: one that falls
// behind by a whole frame reads the next frame's pixels there, and shows
// them until that frame's own request comes (right behind).

#include <memory>
#include <vector>

#include "kit/window/ChangedRects.h"

struct SDL_Window;
struct SDL_Surface;
struct _XDisplay;
struct _XGC;
struct _XImage;

namespace kit::window {

class XSharedUpload {
public:
    // Null unless SDL shows the window on its X11 driver, the server shares
    // memory with this process, and the window's visual is 24 bits deep in
    // 32-bit pixels, red, green and blue as the canvas has them.
    static std::unique_ptr<XSharedUpload> open(SDL_Window* window);
    ~XSharedUpload();
    XSharedUpload(const XSharedUpload&) = delete;
    XSharedUpload& operator=(const XSharedUpload&) = delete;

    // The shared pixels, the window's size, laid out as SDL's XRGB8888.
    SDL_Surface& surface() { return *surface_; }
    // Has the server show these parts of the surface.
    void put(const std::vector<PixelRect>& rects);

private:
    struct Segment;
    XSharedUpload(_XDisplay* display, unsigned long window);

    _XDisplay* display_;
    unsigned long window_;
    _XGC* gc_ = nullptr;
    _XImage* image_ = nullptr;
    std::unique_ptr<Segment> segment_;
    SDL_Surface* surface_ = nullptr;
};

}  // namespace kit::window
