#include "kit/window/XSharedUpload.h"

#include "kit/window/SdlLibrary.h"
#include "kit/window/XLibrary.h"
#include "kit/window/XWindowHandles.h"

#include <cstddef>

#include <sys/ipc.h>
#include <sys/shm.h>

namespace kit::window {

struct XSharedUpload::Segment {
    XShmSegmentInfo info{};
    bool attached = false;
};

namespace {
// Set while the server is asked to map the segment: a server on another
// machine (or one that refuses) answers with an error, which Xlib's own
// handler would end the program for.
bool attachRefused = false;
int noteAttachError(Display*, XErrorEvent*) {
    attachRefused = true;
    return 0;
}
}  // namespace

std::unique_ptr<XSharedUpload> XSharedUpload::open(SDL_Window* window) {
    const auto handles = XWindowHandles::of(window);
    if (!handles) return nullptr;
    Display* display = handles->display;
    if (!XShmQueryExtension(display)) return nullptr;
    const auto canvas = handles->canvasVisual();
    if (!canvas) return nullptr;
    std::unique_ptr<XSharedUpload> upload(new XSharedUpload(display, handles->window));
    XShmSegmentInfo& info = upload->segment_->info;
    XImage* image = XShmCreateImage(display, static_cast<Visual*>(canvas->visual), 24, ZPixmap, nullptr, &info,
                                    unsigned(canvas->width), unsigned(canvas->height));
    upload->image_ = image;
    if (!image || !XWindowHandles::holdsCanvasPixels(*image)) return nullptr;
    info.shmid = shmget(IPC_PRIVATE, std::size_t(image->bytes_per_line) * std::size_t(image->height), IPC_CREAT | 0600);
    if (info.shmid < 0) return nullptr;
    void* at = shmat(info.shmid, nullptr, 0);
    if (at != reinterpret_cast<void*>(-1)) {
        info.shmaddr = image->data = static_cast<char*>(at);
        info.readOnly = False;
        attachRefused = false;
        const auto previous = XSetErrorHandler(noteAttachError);
        upload->segment_->attached = XShmAttach(display, &info) != 0;
        XSync(display, False);
        XSetErrorHandler(previous);
        if (attachRefused) upload->segment_->attached = false;
    }
    // Gone once both ends let go of it (at once when the server never took it).
    shmctl(info.shmid, IPC_RMID, nullptr);
    if (!upload->segment_->attached) return nullptr;
    upload->gc_ = XCreateGC(display, handles->window, 0, nullptr);
    if (!upload->gc_) return nullptr;
    upload->surface_ = SDL_CreateRGBSurfaceWithFormatFrom(image->data, image->width, image->height, 32,
                                                          image->bytes_per_line, SDL_PIXELFORMAT_RGB888);
    if (!upload->surface_) return nullptr;
    return upload;
}

XSharedUpload::XSharedUpload(_XDisplay* display, unsigned long window)
    : display_(display), window_(window), segment_(std::make_unique<Segment>()) {}

XSharedUpload::~XSharedUpload() {
    if (surface_) SDL_FreeSurface(surface_);
    if (segment_->attached) {
        XShmDetach(display_, &segment_->info);
        // The server lets go of the segment before it is unmapped here.
        XSync(display_, False);
    }
    if (image_) {
        // The image's pixels and segment record are not Xlib's to free.
        image_->data = nullptr;
        image_->obdata = nullptr;
        XDestroyImage(image_);
    }
    if (segment_->info.shmaddr) shmdt(segment_->info.shmaddr);
    if (gc_) XFreeGC(display_, gc_);
}

void XSharedUpload::put(const std::vector<PixelRect>& rects) {
    for (const PixelRect& r : rects) {
        if (r.width <= 0 || r.height <= 0) continue;
        XShmPutImage(display_, window_, gc_, image_, r.x, r.y, r.x, r.y, unsigned(r.width), unsigned(r.height), False);
    }
    XFlush(display_);
}

}  // namespace kit::window
