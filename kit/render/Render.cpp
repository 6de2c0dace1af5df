#include "kit/render/Render.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include <cairo.h>

#include "kit/foundation/FileIO.h"
#include "kit/media/ImageCodec.h"
#include "kit/foundation/Screen.h"
#include "kit/render/Painter.h"
#include "kit/render/PictureBuffers.h"
#include "kit/ui/ViewSnapshot.h"
#include "kit/ui/Window.h"

namespace kit::render {

namespace {

// Pictures bigger than this are refused rather than allocated.
constexpr int kMaxPixels = 8192;

// A picture of w x h pixels drawn by `paint` into cleared memory, which
// becomes the picture's own (kept for the next picture once it is let go).
template <typename Paint>
ImagePtr picture(int w, int h, double scale, Paint paint) {
    const std::size_t count = std::size_t(w) * std::size_t(h);
    std::vector<std::uint8_t> pixels = PictureBuffers::take(count * 4);
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(pixels.data(), CAIRO_FORMAT_ARGB32, w, h, w * 4);
    cairo_t* cr = cairo_create(surface);
    paint(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    Image::straightenArgb(pixels.data(), count);
    return PictureBuffers::picture(w, h, std::move(pixels), scale);
}

// Pictures taken one after another (a screen drawn again, a page redrawn)
// share the images they decoded, as a window's frames do; an image no one
// else holds any more is let go after each picture.
constexpr long kKeepImagePictures = 60;

template <typename Paint>
void withImages(Paint paint) {
    thread_local ImagePainter shared;
    thread_local bool inUse = false;
    // A picture taken while one is being drawn gets a cache of its own.
    if (inUse) {
        ImagePainter own;
        paint(own);
        return;
    }
    inUse = true;
    paint(shared);
    shared.endFrame(kKeepImagePictures);
    inUse = false;
}

template <typename WithImages>
ImagePtr render(const View& view, double scale, bool backdrop, WithImages with) {
    if (!(scale > 0)) scale = 1;
    int w = 0, h = 0;
    if (!pictureSize(view, scale, w, h)) return Image::fromPixels(0, 0, {}, scale);
    // Views wholly outside the picture (the rows of a long list below it) are passed over.
    const std::vector<Rect> whole{{0, 0, double(w), double(h)}};
    return picture(w, h, scale, [&](cairo_t* cr) {
        with([&](ImagePainter& images) { paintView(cr, view, scale, backdrop, images, &whole); });
    });
}

ImagePtr render(const View& view, double scale, bool backdrop) {
    return render(view, scale, backdrop, [](auto paint) { withImages(paint); });
}

ImagePtr drawView(const View& view, double scale) { return renderView(view, scale); }

// Programs that link the renderer get real pictures of their views.
const bool installed = ViewSnapshot::install(&drawView, &renderScreen);

}  // namespace

bool pictureSize(const View& view, double scale, int& width, int& height) {
    if (!(scale > 0)) return false;
    const Size size = view.bounds().size();
    width = int(std::lround(size.width * scale));
    height = int(std::lround(size.height * scale));
    return width > 0 && height > 0 && width <= kMaxPixels && height <= kMaxPixels;
}

std::size_t paintView(cairo_t* cr, const View& view, double scale, bool backdrop, ImagePainter& images,
                      const std::vector<Rect>* limits, const View* stopAt) {
    std::size_t entered = 0;
    cairo_save(cr);
    if (backdrop) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
    }
    cairo_scale(cr, scale, scale);
    {
        Painter painter(cr, images);
        if (limits) painter.limitTo(*limits);
        if (stopAt) painter.stopAt(*stopAt);
        painter.drawRoot(view);
        entered = painter.viewsEntered();
    }
    cairo_restore(cr);
    return entered;
}

ImagePtr renderWindow(const Window& window, double scale) { return render(window, scale, true); }

ImagePtr renderView(const View& view, double scale) { return render(view, scale, false); }

ImagePtr renderWindow(const Window& window, double scale, ImagePainter& images) {
    return render(window, scale, true, [&](auto paint) {
        paint(images);
        images.endFrame(kKeepImagePictures);
    });
}

ImagePtr renderScreen(double scale) {
    (void)installed;
    if (!(scale > 0)) scale = 1;
    const auto& screen = Screen::main();
    const int w = int(std::lround(screen.width * scale)), h = int(std::lround(screen.height * scale));
    if (w <= 0 || h <= 0 || w > kMaxPixels || h > kMaxPixels) return Image::fromPixels(0, 0, {}, scale);
    return picture(w, h, scale, [&](cairo_t* cr) {
        cairo_scale(cr, scale, scale);
        withImages([&](ImagePainter& images) {
            Painter painter(cr, images);
            // Each window where it stands: its centre, transform and anchor point.
            for (const auto& window : Window::windows()) {
                const View::Presentation p = window->presentation();
                const Point anchor = window->layer().anchorPoint;
                if (!p.transform.isInvertible()) continue;
                cairo_save(cr);
                cairo_translate(cr, p.center.x, p.center.y);
                cairo_matrix_t m;
                cairo_matrix_init(&m, p.transform.a, p.transform.b, p.transform.c, p.transform.d, p.transform.tx,
                                  p.transform.ty);
                cairo_transform(cr, &m);
                cairo_translate(cr, -p.size.width * anchor.x, -p.size.height * anchor.y);
                painter.drawRoot(*window);
                cairo_restore(cr);
            }
        });
    });
}

bool writePng(const Image& image, const std::string& path) {
    auto bytes = ImageCodec::encodePng(image);
    return bytes && file::writeAtomically(path, *bytes);
}

}  // namespace kit::render
