#pragma once
// Small uploads to a window on an X display, straight from SDL's window
// surface: a PutImage of each changed part over SDL's own connection (so
// the server keeps them in order with SDL's uploads) and a flush.  SDL's
// upload waits for the server's answer after each frame; a moving part of
// the screen a frame needs no answer.  Larger uploads stay SDL's, whose
// shared memory spares the copy through the connection.

#include <memory>
#include <vector>

#include "kit/window/ChangedRects.h"

struct SDL_Window;
struct SDL_Surface;
struct _XDisplay;
struct _XGC;
struct _XImage;

namespace kit::window {

class XUpload {
public:
    // Null unless SDL shows the window on its X11 driver, in a visual of 24
    // bits deep, 32 bits a pixel, red, green and blue as the surface has them.
    static std::unique_ptr<XUpload> open(SDL_Window* window);
    ~XUpload();
    XUpload(const XUpload&) = delete;
    XUpload& operator=(const XUpload&) = delete;

    // Sends these parts of the window's surface; false, sending nothing,
    // when they add up to more than kMostBytes or the surface is laid out
    // otherwise than the window.
    bool put(SDL_Surface& surface, const std::vector<PixelRect>& rects);

    static constexpr long kMostBytes = 256 * 1024;

private:
    XUpload(_XDisplay* display, unsigned long window, void* visual);
    // The image over the surface's pixels, made again when the surface changed.
    _XImage* imageOver(SDL_Surface& surface);
    void dropImage();

    _XDisplay* display_;
    unsigned long window_;
    void* visual_;
    _XGC* gc_ = nullptr;
    _XImage* image_ = nullptr;
    const void* imagePixels_ = nullptr;
    int imageWidth_ = 0;
    int imageHeight_ = 0;
    int imagePitch_ = 0;
};

}  // namespace kit::window
