#include "kit/window/XUpload.h"

#include "kit/window/SdlLibrary.h"
#include "kit/window/XLibrary.h"
#include "kit/window/XWindowHandles.h"

#include <bit>

namespace kit::window {

namespace {
// Pixels as the canvas lays them out: 0x00RRGGBB in a 32-bit word of the machine's order.
constexpr unsigned long kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;
constexpr int kHostOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;

bool sameLayout(const SDL_PixelFormat& f) {
    return f.BytesPerPixel == 4 && f.Rmask == kRed && f.Gmask == kGreen && f.Bmask == kBlue;
}
}  // namespace

std::unique_ptr<XUpload> XUpload::open(SDL_Window* window) {
    const auto handles = XWindowHandles::of(window);
    if (!handles) return nullptr;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(handles->display, handles->window, &attributes) || !attributes.visual) return nullptr;
    const Visual& v = *attributes.visual;
    if (attributes.depth != 24 || v.red_mask != kRed || v.green_mask != kGreen || v.blue_mask != kBlue) return nullptr;
    std::unique_ptr<XUpload> upload(new XUpload(handles->display, handles->window, attributes.visual));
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
    if (image_->bits_per_pixel != 32 || image_->byte_order != kHostOrder || image_->bytes_per_line != surface.pitch) {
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
    for (const PixelRect& r : rects) bytes += long(r.width) * r.height * 4;
    if (bytes > kMostBytes) return false;
    XImage* image = imageOver(surface);
    if (!image) return false;
    for (const PixelRect& r : rects) {
        if (r.width <= 0 || r.height <= 0) continue;
        XPutImage(display_, window_, gc_, image, r.x, r.y, r.x, r.y, unsigned(r.width), unsigned(r.height));
    }
    XFlush(display_);
    return true;
}

}  // namespace kit::window
