#include "kit/render/ImagePainter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <cairo.h>

#include "kit/foundation/FileIO.h"
#include "kit/media/ImageCodec.h"
#include "kit/render/TextPainter.h"

namespace kit::render {

namespace {

// Straight RGBA to cairo's premultiplied native-endian ARGB.
cairo_surface_t* surfaceFromPixels(const Image& image) {
    int w = image.pixelWidth(), h = image.pixelHeight();
    const auto& px = image.pixels();
    if (w <= 0 || h <= 0 || px.size() < std::size_t(w) * std::size_t(h) * 4) return nullptr;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * std::size_t(stride));
        const std::uint8_t* in = px.data() + std::size_t(y) * std::size_t(w) * 4;
        for (int x = 0; x < w; ++x, in += 4) {
            std::uint32_t a = in[3];
            auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            row[x] = (a << 24) | (pre(in[0]) << 16) | (pre(in[1]) << 8) | pre(in[2]);
        }
    }
    cairo_surface_mark_dirty(s);
    return s;
}

}  // namespace

ImagePainter::ImagePainter() = default;

ImagePainter::~ImagePainter() {
    for (auto& [key, entry] : surfaces_) {
        if (entry.surface) cairo_surface_destroy(entry.surface);
    }
}

cairo_surface_t* ImagePainter::surfaceFor(const ImagePtr& image) {
    if (auto it = surfaces_.find(image.get()); it != surfaces_.end()) {
        it->second.lastDrawn = frame_;
        return it->second.surface;
    }
    cairo_surface_t* surface = nullptr;
    if (!image->pixels().empty()) {
        surface = surfaceFromPixels(*image);
    } else if (!image->path().empty()) {
        if (auto bytes = file::read(image->path())) {
            if (auto decoded = ImageCodec::decode(*bytes)) surface = surfaceFromPixels(*decoded);
        }
    }
    surfaces_[image.get()] = {image, surface, frame_};
    return surface;
}

void ImagePainter::endFrame(long keepFrames) {
    for (auto it = surfaces_.begin(); it != surfaces_.end();) {
        // Held only here: no view can draw it again.
        const bool gone = it->second.image.use_count() == 1;
        if (gone || frame_ - it->second.lastDrawn >= keepFrames) {
            if (it->second.surface) cairo_surface_destroy(it->second.surface);
            it = surfaces_.erase(it);
        } else {
            ++it;
        }
    }
    ++frame_;
}

Rect ImagePainter::placement(Size img, const Rect& box, ContentMode mode) {
    if (img.isEmpty()) return box;
    double sx = box.width / img.width, sy = box.height / img.height;
    switch (mode) {
        case ContentMode::ScaleToFill:
        case ContentMode::Redraw: return box;
        case ContentMode::ScaleAspectFit:
        case ContentMode::ScaleAspectFill: {
            double s = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
            double w = img.width * s, h = img.height * s;
            return {box.midX() - w / 2, box.midY() - h / 2, w, h};
        }
        default: break;
    }
    double w = img.width, h = img.height;
    double x = box.midX() - w / 2, y = box.midY() - h / 2;
    switch (mode) {
        case ContentMode::Top: y = box.y; break;
        case ContentMode::Bottom: y = box.maxY() - h; break;
        case ContentMode::Left: x = box.x; break;
        case ContentMode::Right: x = box.maxX() - w; break;
        case ContentMode::TopLeft: x = box.x, y = box.y; break;
        case ContentMode::TopRight: x = box.maxX() - w, y = box.y; break;
        case ContentMode::BottomLeft: x = box.x, y = box.maxY() - h; break;
        case ContentMode::BottomRight: x = box.maxX() - w, y = box.maxY() - h; break;
        default: break;
    }
    return {x, y, w, h};
}

void ImagePainter::draw(cairo_t* cr, const ImagePtr& image, const Rect& box, ContentMode mode) {
    if (!image || box.isEmpty()) return;
    Rect dest = placement(image->size(), box, mode);
    // Out of the picture (a placeholder's edge stands half a point out):
    // nothing to decode or scale.
    if (dest.isEmpty() || outsideClip(cr, dest.insetBy(-1, -1))) return;
    cairo_surface_t* surface = surfaceFor(image);
    if (!surface) {
        drawPlaceholder(cr, image->name(), dest);
        return;
    }
    const EdgeInsets caps = image->capInsets();
    if (caps == EdgeInsets{} || mode != ContentMode::ScaleToFill) {
        drawPart(cr, surface, *image, {0, 0, image->size().width, image->size().height}, dest);
        return;
    }
    // A stretchable image: corners as they are, edges stretched one way, the middle both.
    const Size size = image->size();
    const double sx[4] = {0, caps.left, size.width - caps.right, size.width};
    const double sy[4] = {0, caps.top, size.height - caps.bottom, size.height};
    const double dx[4] = {dest.x, dest.x + caps.left, dest.maxX() - caps.right, dest.maxX()};
    const double dy[4] = {dest.y, dest.y + caps.top, dest.maxY() - caps.bottom, dest.maxY()};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            drawPart(cr, surface, *image, {sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]},
                     {dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]});
        }
    }
}

void ImagePainter::drawPart(cairo_t* cr, cairo_surface_t* surface, const Image& image, const Rect& from,
                            const Rect& to) {
    if (from.width <= 0 || from.height <= 0 || to.width <= 0 || to.height <= 0) return;
    const double px = image.scale() > 0 ? image.scale() : 1;
    cairo_save(cr);
    cairo_rectangle(cr, to.x, to.y, to.width, to.height);
    cairo_clip(cr);
    cairo_translate(cr, to.x, to.y);
    cairo_scale(cr, to.width / (from.width * px), to.height / (from.height * px));
    cairo_set_source_surface(cr, surface, -from.x * px, -from.y * px);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
}

void ImagePainter::drawShape(cairo_t* cr, const ImagePtr& image, const Rect& box, ContentMode mode,
                             const Color& color, double alpha) {
    if (!image || box.isEmpty()) return;
    Rect dest = placement(image->size(), box, mode);
    cairo_surface_t* surface = dest.isEmpty() ? nullptr : surfaceFor(image);
    if (!surface) return;
    cairo_save(cr);
    setColor(cr, color, alpha);
    cairo_translate(cr, dest.x, dest.y);
    cairo_scale(cr, dest.width / image->pixelWidth(), dest.height / image->pixelHeight());
    cairo_mask_surface(cr, surface, 0, 0);
    cairo_restore(cr);
}

void ImagePainter::drawPlaceholder(cairo_t* cr, const std::string& name, const Rect& rect) {
    if (rect.isEmpty()) return;
    fillRect(cr, rect, Color::rgb(236, 238, 241));
    strokeRect(cr, rect, Color::rgb(200, 204, 210), std::min(1.0, std::min(rect.width, rect.height) / 2));
    if (rect.width < 12 || rect.height < 8 || name.empty()) return;
    TextBlock label;
    label.text = name;
    label.font = Font::system(std::clamp(std::min(rect.height * 0.3, rect.width / 6), 6.0, 12.0));
    label.color = Color::rgb(120, 126, 135);
    label.alignment = TextAlignment::Center;
    label.numberOfLines = 0;
    label.lineBreakMode = LineBreakMode::ByTruncatingMiddle;
    TextPainter::draw(cr, label, rect.insetBy(2, 1));
}

}  // namespace kit::render
