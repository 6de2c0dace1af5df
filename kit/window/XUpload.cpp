/*
 * Pushes changed rectangles of an SDL window surface to the X server through one XImage laid over
 * the surface's own pixels. put() weighs the rectangles first, then takes the image from
 * imageOver(), which keeps it until the pixels' address, size or pitch changes.
 */
#include "kit/window/XUpload.h"

#include "kit/window/SdlLibrary.h"
#include "kit/window/XLibrary.h"
#include "kit/window/XWindowHandles.h"

namespace kit::window {

namespace {
// The surface's pixels are the canvas's: 0x00RRGGBB in 32-bit words.
bool sameLayout(const SDL_PixelFormat& f) {
    return f.BytesPerPixel == 4 && f.Rmask == 0xFF0000 && f.Gmask == 0x00FF00 && f.Bmask == 0x0000FF;
}
}  // namespace

std::unique_ptr<XUpload> XUpload::open(SDL_Window* window) {
    const auto handles = XWindowHandles::of(window);
    if (!handles) return nullptr;
    const auto canvas = handles->canvasVisual();
    if (!canvas) return nullptr;
    std::unique_ptr<XUpload> upload(new XUpload(handles->display, handles->window, canvas->visual));
    upload->gc_ = XCreateGC(handles->display, handles->window, 0, nullptr);
    if (!upload->gc_) return nullptr;
    return upload;
}

XUpload::XUpload(_XDisplay* display, unsigned long window, void* visual)
    : display_(display), window_(window), visual_(visual) {}

XUpload::~XUpload() {
    dropImage();
    if (gc_) XFreeGC(display_, gc_);
}

void XUpload::dropImage() {
    if (!image_) return;
    // The pixels are SDL's: the image goes, they stay.
    image_->data = nullptr;
    XDestroyImage(image_);
    image_ = nullptr;
}

XImage* XUpload::imageOver(SDL_Surface& surface) {
    if (image_ && imagePixels_ == surface.pixels && imageWidth_ == surface.w && imageHeight_ == surface.h &&
        imagePitch_ == surface.pitch)
        return image_;
    dropImage();
    if (!surface.pixels || !sameLayout(*surface.format)) return nullptr;
    image_ = XCreateImage(display_, static_cast<Visual*>(visual_), 24, ZPixmap, 0, static_cast<char*>(surface.pixels),
                          unsigned(surface.w), unsigned(surface.h), 32, surface.pitch);
    if (!image_) return nullptr;
    // Xlib takes the bits per pixel from the display's own format for depth 24, so they can differ
    // from the 32 the surface has. Dropping the image leaves image_ null, and the next put() tries
    // afresh.
    if (!XWindowHandles::holdsCanvasPixels(*image_) || image_->bytes_per_line != surface.pitch) {
        dropImage();
        return nullptr;
    }
    imagePixels_ = surface.pixels;
    imageWidth_ = surface.w;
    imageHeight_ = surface.h;
    imagePitch_ = surface.pitch;
    return image_;
}

bool XUpload::put(SDL_Surface& surface, const std::vector<PixelRect>& rects) {
    long bytes = 0;
    // Added up before anything is sent, so after false the caller can still upload the frame
    // another way. The limit of 262144 bytes is 65536 pixels: one 256 x 256 part passes, 256 x 257
    // does not.
    for (const PixelRect& r : rects) bytes += long(r.width) * r.height * 4;
    if (bytes > kMostBytes) return false;
    XImage* image = imageOver(surface);
    if (!image) return false;
    for (const PixelRect& r : rects) {
        if (r.width <= 0 || r.height <= 0) continue;
        XPutImage(display_, window_, gc_, image, r.x, r.y, r.x, r.y, unsigned(r.width), unsigned(r.height));
    }
    // Xlib only buffers the requests until then; XFlush sends them without waiting for a reply, as
    // XSync would.
    XFlush(display_);
    return true;
}

}  // namespace kit::window
