#include "kit/render/Render.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <cairo.h>

#include "kit/foundation/FileIO.h"
#include "kit/media/ImageCodec.h"
#include "kit/render/Painter.h"

namespace kit::render {

namespace {

// Pictures bigger than this are refused rather than allocated.
constexpr int kMaxPixels = 8192;

// cairo's premultiplied native-endian ARGB back to straight RGBA.
std::vector<std::uint8_t> toRgba(cairo_surface_t* surface, int w, int h) {
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    std::vector<std::uint8_t> out(std::size_t(w) * std::size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * std::size_t(stride));
        std::uint8_t* o = out.data() + std::size_t(y) * std::size_t(w) * 4;
        for (int x = 0; x < w; ++x, o += 4) {
            std::uint32_t p = row[x];
            std::uint32_t a = p >> 24;
            auto un = [a](std::uint32_t c) { return a == 0 ? 0u : std::min(255u, (c * 255 + a / 2) / a); };
            o[0] = std::uint8_t(un((p >> 16) & 0xFF));
            o[1] = std::uint8_t(un((p >> 8) & 0xFF));
            o[2] = std::uint8_t(un(p & 0xFF));
            o[3] = std::uint8_t(a);
        }
    }
    return out;
}

ImagePtr render(const View& view, double scale, bool backdrop) {
    if (!(scale > 0)) scale = 1;
    int w = 0, h = 0;
    if (!pictureSize(view, scale, w, h)) return Image::fromPixels(0, 0, {}, scale);

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    {
        ImagePainter images;
        paintView(cr, view, scale, backdrop, images);
    }
    cairo_destroy(cr);
    auto pixels = toRgba(surface, w, h);
    cairo_surface_destroy(surface);
    return Image::fromPixels(w, h, std::move(pixels), scale);
}

}  // namespace

bool pictureSize(const View& view, double scale, int& width, int& height) {
    if (!(scale > 0)) return false;
    const Size size = view.bounds().size();
    width = int(std::lround(size.width * scale));
    height = int(std::lround(size.height * scale));
    return width > 0 && height > 0 && width <= kMaxPixels && height <= kMaxPixels;
}

void paintView(cairo_t* cr, const View& view, double scale, bool backdrop, ImagePainter& images) {
    cairo_save(cr);
    if (backdrop) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
    }
    cairo_scale(cr, scale, scale);
    {
        Painter painter(cr, images);
        painter.drawRoot(view);
    }
    cairo_restore(cr);
}

ImagePtr renderWindow(const Window& window, double scale) { return render(window, scale, true); }

ImagePtr renderView(const View& view, double scale) { return render(view, scale, false); }

bool writePng(const Image& image, const std::string& path) {
    auto bytes = ImageCodec::encodePng(image);
    return bytes && file::writeAtomically(path, *bytes);
}

}  // namespace kit::render

// gcc names AddressSanitizer by a macro, clang (before 16) by a feature test.
#if defined(__SANITIZE_ADDRESS__)
#define KIT_RENDER_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KIT_RENDER_UNDER_ASAN 1
#endif
#endif
#if defined(KIT_RENDER_UNDER_ASAN)
// fontconfig keeps the fonts it has matched for the life of the process, in
// places the leak checker cannot see; they are caches, not leaks.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif
