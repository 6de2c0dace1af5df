#include "kit/render/ImagePainter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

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

// How images are sampled wherever they are scaled.
void sampleImage(cairo_t* cr) {
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
}

// Whether cairo draws through this matrix by copying whole pixels.
bool copiesPixels(const cairo_matrix_t& m) {
    return m.xx == 1 && m.yy == 1 && m.xy == 0 && m.yx == 0 && m.x0 == std::floor(m.x0) &&
           m.y0 == std::floor(m.y0);
}

}  // namespace

ImagePainter::ImagePainter(bool keepScaled) : keepScaled_(keepScaled) {}

ImagePainter::~ImagePainter() {
    for (auto& [key, entry] : surfaces_) release(entry);
    if (scratch_) cairo_surface_destroy(scratch_);
}

void ImagePainter::release(Entry& entry) {
    if (entry.surface) cairo_surface_destroy(entry.surface);
    for (const Scaled& copy : entry.scaled) cairo_surface_destroy(copy.surface);
    entry.surface = nullptr;
    entry.scaled.clear();
}

ImagePainter::Entry* ImagePainter::entryFor(const ImagePtr& image) {
    auto it = surfaces_.find(image.get());
    if (it != surfaces_.end()) {
        it->second.lastDrawn = frame_;
    } else {
        cairo_surface_t* surface = nullptr;
        if (!image->pixels().empty()) {
            surface = surfaceFromPixels(*image);
        } else if (!image->path().empty()) {
            if (auto bytes = file::read(image->path())) {
                if (auto decoded = ImageCodec::decode(*bytes)) surface = surfaceFromPixels(*decoded);
            }
        }
        it = surfaces_.emplace(image.get(), Entry{image, surface, frame_, {}}).first;
    }
    return it->second.surface ? &it->second : nullptr;
}

std::size_t ImagePainter::scaledCopies() const {
    std::size_t n = 0;
    for (const auto& [key, entry] : surfaces_) n += entry.scaled.size();
    return n;
}

void ImagePainter::endFrame(long keepFrames) {
    for (auto it = surfaces_.begin(); it != surfaces_.end();) {
        Entry& entry = it->second;
        // Held only here: no view can draw it again.
        const bool gone = entry.image.use_count() == 1;
        if (gone || frame_ - entry.lastDrawn >= keepFrames) {
            release(entry);
            it = surfaces_.erase(it);
            continue;
        }
        // Scaled pixels serve the same place in the next frame only.
        std::erase_if(entry.scaled, [this](const Scaled& copy) {
            if (copy.lastDrawn == frame_) return false;
            cairo_surface_destroy(copy.surface);
            return true;
        });
        ++it;
    }
    if (scratch_) cairo_surface_destroy(scratch_);
    scratch_ = nullptr;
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
    Entry* entry = entryFor(image);
    if (!entry) {
        drawPlaceholder(cr, image->name(), dest);
        return;
    }
    const EdgeInsets caps = image->capInsets();
    if (caps == EdgeInsets{} || mode != ContentMode::ScaleToFill) {
        drawPart(cr, *entry, {0, 0, image->size().width, image->size().height}, dest);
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
            drawPart(cr, *entry, {sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]},
                     {dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]});
        }
    }
}

void ImagePainter::drawPart(cairo_t* cr, Entry& entry, const Rect& from, const Rect& to) {
    if (from.width <= 0 || from.height <= 0 || to.width <= 0 || to.height <= 0) return;
    const Image& image = *entry.image;
    const double px = image.scale() > 0 ? image.scale() : 1;
    cairo_save(cr);
    cairo_rectangle(cr, to.x, to.y, to.width, to.height);
    cairo_clip(cr);
    cairo_translate(cr, to.x, to.y);
    cairo_scale(cr, to.width / (from.width * px), to.height / (from.height * px));
    if (!paintScaled(cr, entry, from.x * px, from.y * px)) {
        cairo_set_source_surface(cr, entry.surface, -from.x * px, -from.y * px);
        sampleImage(cr);
        cairo_paint(cr);
    }
    cairo_restore(cr);
}

// cairo rounds the sampling of a scaled image by the exact matrix it
// composes, by the box of pixels it paints and by the grid of the surface
// painted: a copy matches the picture only when all three are the same, so
// it is scaled on a surface of the picture's grid and kept by matrix and box.
bool ImagePainter::paintScaled(cairo_t* cr, Entry& entry, double sourceX, double sourceY) {
    if (!keepScaled_) return false;
    cairo_surface_t* target = cairo_get_target(cr);
    // cairo composites onto a group it knows to be clear its own way (edges
    // differ by a level), and a surface with a device offset has another grid.
    if (cairo_get_group_target(cr) != target || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) {
        return false;
    }
    double ox = 0, oy = 0, sx = 1, sy = 1;
    cairo_surface_get_device_offset(target, &ox, &oy);
    cairo_surface_get_device_scale(target, &sx, &sy);
    if (ox != 0 || oy != 0 || sx != 1 || sy != 1) return false;

    // The source's matrix as cairo composes it: the context's inverse (read
    // as it stands, not inverted again) followed by the source's offset.
    double xx = 1, yx = 0, xy = 0, yy = 1, x0 = 0, y0 = 0;
    cairo_device_to_user_distance(cr, &xx, &yx);
    cairo_device_to_user_distance(cr, &xy, &yy);
    cairo_device_to_user(cr, &x0, &y0);
    cairo_matrix_t toUser, offset, toImage;
    cairo_matrix_init(&toUser, xx, yx, xy, yy, x0, y0);
    cairo_matrix_init_translate(&offset, sourceX, sourceY);
    cairo_matrix_multiply(&toImage, &toUser, &offset);
    if (copiesPixels(toImage)) return false;

    // The pixels the paint covers: the clip's extents on the picture.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    cairo_restore(cr);
    const int box[4] = {int(std::lround(x1)), int(std::lround(y1)), int(std::lround(x2 - x1)),
                        int(std::lround(y2 - y1))};
    if (box[2] <= 0 || box[3] <= 0) return true;

    const double key[6] = {toImage.xx, toImage.yx, toImage.xy, toImage.yy, toImage.x0, toImage.y0};
    const Scaled* copy = scaledCopy(entry, key, box);
    if (!copy) return false;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, copy->surface, box[0], box[1]);
    cairo_paint(cr);
    cairo_restore(cr);
    return true;
}

const ImagePainter::Scaled* ImagePainter::scaledCopy(Entry& entry, const double toImage[6], const int box[4]) {
    for (Scaled& copy : entry.scaled) {
        if (std::equal(toImage, toImage + 6, copy.toImage) && std::equal(box, box + 4, copy.box)) {
            copy.lastDrawn = frame_;
            return &copy;
        }
    }
    const int w = box[2], h = box[3], right = box[0] + w, bottom = box[1] + h;
    if (!scratch_ || cairo_image_surface_get_width(scratch_) < right ||
        cairo_image_surface_get_height(scratch_) < bottom) {
        int sw = right, sh = bottom;
        if (scratch_) {
            sw = std::max(sw, cairo_image_surface_get_width(scratch_));
            sh = std::max(sh, cairo_image_surface_get_height(scratch_));
            cairo_surface_destroy(scratch_);
        }
        scratch_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, sw, sh);
    }
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(scratch_) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_status(copy) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(copy);
        return nullptr;
    }
    // Exactly what the picture's paint samples: the source over the whole box, unblended.
    cairo_t* sc = cairo_create(scratch_);
    cairo_rectangle(sc, box[0], box[1], w, h);
    cairo_clip(sc);
    cairo_set_source_surface(sc, entry.surface, 0, 0);
    cairo_matrix_t m;
    cairo_matrix_init(&m, toImage[0], toImage[1], toImage[2], toImage[3], toImage[4], toImage[5]);
    cairo_pattern_set_matrix(cairo_get_source(sc), &m);
    sampleImage(sc);
    cairo_set_operator(sc, CAIRO_OPERATOR_SOURCE);
    cairo_paint(sc);
    cairo_destroy(sc);
    cairo_surface_flush(scratch_);
    cairo_surface_flush(copy);
    const int from = cairo_image_surface_get_stride(scratch_), to = cairo_image_surface_get_stride(copy);
    const unsigned char* in = cairo_image_surface_get_data(scratch_) + std::size_t(box[1]) * std::size_t(from) +
                              std::size_t(box[0]) * 4;
    unsigned char* out = cairo_image_surface_get_data(copy);
    for (int y = 0; y < h; ++y, in += from, out += to) std::memcpy(out, in, std::size_t(w) * 4);
    cairo_surface_mark_dirty(copy);

    Scaled kept;
    std::copy(toImage, toImage + 6, kept.toImage);
    std::copy(box, box + 4, kept.box);
    kept.surface = copy;
    kept.lastDrawn = frame_;
    entry.scaled.push_back(kept);
    ++copiesMade_;
    return &entry.scaled.back();
}

void ImagePainter::drawShape(cairo_t* cr, const ImagePtr& image, const Rect& box, ContentMode mode,
                             const Color& color, double alpha) {
    if (!image || box.isEmpty()) return;
    Rect dest = placement(image->size(), box, mode);
    Entry* entry = dest.isEmpty() ? nullptr : entryFor(image);
    if (!entry) return;
    cairo_surface_t* surface = entry->surface;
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
