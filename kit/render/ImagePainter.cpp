/*
 * Draws images into boxes with cairo, keeping decoded surfaces and ready scaled copies from frame
 * to frame. A draw works out the destination, finds or loads the image's entry, and paints it
 * whole or in nine parts; each part tries a cached copy on whole pixels first and otherwise lets
 * cairo scale it directly. Images that cannot be loaded get a labelled placeholder. endFrame
 * belongs after each frame's drawing: it moves the frame counter on, drops stale entries and trims
 * the scaled copies to their byte budget. Every place that adds or destroys a scaled copy must
 * also adjust scaledBytes_.
 */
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
    // Returns a new surface that the caller must destroy, or null when the size is not positive,
    // the pixel data is too short or cairo cannot make the surface.
    int w = image.pixelWidth(), h = image.pixelHeight();
    const auto& px = image.pixels();
    if (w <= 0 || h <= 0 || px.size() < std::size_t(w) * std::size_t(h) * 4) return nullptr;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    // Cairo asks for a flush before its pixels are touched directly, and for mark_dirty afterwards
    // so that it does not go on using stale data.
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y) {
        // Rows are found by cairo's stride, which may be longer than the width; the input rows are
        // tightly packed.
        auto* row = reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * std::size_t(stride));
        const std::uint8_t* in = px.data() + std::size_t(y) * std::size_t(w) * 4;
        for (int x = 0; x < w; ++x, in += 4) {
            std::uint32_t a = in[3];
            // Adding 127 rounds to the nearest value: 200 at alpha 128 gives 25727 / 255 = 100. At
            // alpha 255 the colour stays as it is, at 0 it becomes 0.
            auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            row[x] = (a << 24) | (pre(in[0]) << 16) | (pre(in[1]) << 8) | pre(in[2]);
        }
    }
    cairo_surface_mark_dirty(s);
    return s;
}

// How images are sampled wherever they are scaled.
void sampleImage(cairo_t* cr) {
    // Repeating the edge pixels keeps the filter from mixing in transparency from beyond the
    // image, which would leave soft borders and seams between parts.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
}

}  // namespace

// Without keepScaled a scaled copy lives only for one paint. The budget counts bytes and is
// enforced in endFrame, so a frame may exceed it while drawing.
ImagePainter::ImagePainter(bool keepScaled, std::size_t scaledBudget)
    : keepScaled_(keepScaled), scaledBudget_(scaledBudget) {}

ImagePainter::~ImagePainter() {
    for (auto& [key, entry] : surfaces_) release(entry);
}

// Frees an entry's surfaces and takes its copies off the byte count, but leaves the entry in the
// map; erasing it is up to the caller.
void ImagePainter::release(Entry& entry) {
    if (entry.surface) cairo_surface_destroy(entry.surface);
    for (const Scaled& copy : entry.scaled) {
        cairo_surface_destroy(copy.surface);
        scaledBytes_ -= copy.bytes;
    }
    entry.surface = nullptr;
    entry.scaled.clear();
}

// Entries are found by the image's address. Each entry holds the image itself, so the address
// cannot pass to another image while the entry exists.
ImagePainter::Entry* ImagePainter::entryFor(const ImagePtr& image) {
    auto it = surfaces_.find(image.get());
    if (it != surfaces_.end()) {
        it->second.lastDrawn = frame_;
    } else {
        cairo_surface_t* surface = nullptr;
        // Pixels already in memory come before the file at the path.
        if (!image->pixels().empty()) {
            surface = surfaceFromPixels(*image);
        } else if (!image->path().empty()) {
            if (auto bytes = file::read(image->path())) {
                if (auto decoded = ImageCodec::decode(*bytes)) surface = surfaceFromPixels(*decoded);
            }
        }
        // A failed load is stored too, with a null surface, so the file is not read again on each
        // draw. It is tried anew only after the entry has been dropped.
        it = surfaces_.emplace(image.get(), Entry{image, surface, frame_, {}}).first;
    }
    return it->second.surface ? &it->second : nullptr;
}

std::size_t ImagePainter::scaledCopies() const {
    std::size_t n = 0;
    for (const auto& [key, entry] : surfaces_) n += entry.scaled.size();
    return n;
}

// An entry last drawn in frame 10 with keepFrames 3 survives the ends of frames 11 and 12 and goes
// at the end of 13. With 0 every entry goes at the end of each frame.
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
        ++it;
    }
    // Trimming comes after the stale entries are gone, as their copies may already have freed
    // enough.
    trimScaled();
    ++frame_;
}

// Removes the least recently drawn copy among all entries until the total fits. With a small
// budget this can include copies drawn in this very frame; the full-size surfaces are not counted.
void ImagePainter::trimScaled() {
    while (scaledBytes_ > scaledBudget_) {
        Entry* oldestEntry = nullptr;
        std::size_t oldest = 0;
        for (auto& [key, entry] : surfaces_) {
            for (std::size_t i = 0; i < entry.scaled.size(); ++i) {
                if (!oldestEntry || entry.scaled[i].lastDrawn < oldestEntry->scaled[oldest].lastDrawn) {
                    oldestEntry = &entry;
                    oldest = i;
                }
            }
        }
        if (!oldestEntry) return;
        Scaled& copy = oldestEntry->scaled[oldest];
        cairo_surface_destroy(copy.surface);
        scaledBytes_ -= copy.bytes;
        oldestEntry->scaled.erase(oldestEntry->scaled.begin() + long(oldest));
    }
}

// Where an image lands for a mode; the result may reach past the box, and draw does not clip to
// it. A 100 by 50 image in a 200 by 200 box has ratios 2 and 4: fitting gives 200 by 100, centred,
// while filling gives 400 by 200, 100 over on either side.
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
    // The other modes keep the image's own size. It starts centred, and each mode moves only the
    // axes it names.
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
    // Cap insets count only when the image fills the box; in the other modes it is drawn in one
    // piece.
    if (caps == EdgeInsets{} || mode != ContentMode::ScaleToFill) {
        drawPart(cr, *entry, {0, 0, image->size().width, image->size().height}, dest);
        return;
    }
    // A stretchable image: corners as they are, edges stretched one way, the middle both.
    const Size size = image->size();
    // Cut lines in the image and, below, in the destination. An image 30 wide with caps of 10,
    // drawn 100 wide, is cut at 10 and 20 and lands at 10 and 90, so its middle 10 stretch to 80.
    const double sx[4] = {0, caps.left, size.width - caps.right, size.width};
    const double sy[4] = {0, caps.top, size.height - caps.bottom, size.height};
    const double dx[4] = {dest.x, dest.x + caps.left, dest.maxX() - caps.right, dest.maxX()};
    const double dy[4] = {dest.y, dest.y + caps.top, dest.maxY() - caps.bottom, dest.maxY()};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Parts with no width or height, such as those of a zero cap, are skipped by drawPart.
            drawPart(cr, *entry, {sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]},
                     {dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]});
        }
    }
}

void ImagePainter::drawPart(cairo_t* cr, Entry& entry, const Rect& from, const Rect& to) {
    if (from.width <= 0 || from.height <= 0 || to.width <= 0 || to.height <= 0) return;
    const Image& image = *entry.image;
    const double px = image.scale() > 0 ? image.scale() : 1;
    // Image points become surface pixels: at scale 2 a cap of 10 points covers 20 pixels.
    const double part[4] = {from.x * px, from.y * px, from.width * px, from.height * px};
    // False means that nothing has been painted, so the direct way below can take over.
    if (paintScaled(cr, entry, part, to)) return;
    cairo_save(cr);
    // The clip confines the paint to this part; without it the rest of the surface would show
    // around it.
    cairo_rectangle(cr, to.x, to.y, to.width, to.height);
    cairo_clip(cr);
    cairo_translate(cr, to.x, to.y);
    cairo_scale(cr, to.width / part[2], to.height / part[3]);
    cairo_set_source_surface(cr, entry.surface, -part[0], -part[1]);
    sampleImage(cr);
    cairo_paint(cr);
    cairo_restore(cr);
}

// Paints a part from a copy already at its device size. True means the part is dealt with, also
// when it lies wholly outside the clip.
bool ImagePainter::paintScaled(cairo_t* cr, Entry& entry, const double from[4], const Rect& to) {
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
    cairo_matrix_t ctm;
    cairo_get_matrix(cr, &ctm);
    // A copy only fits an upright, unmirrored picture; rotation, skew or flipping is left to
    // cairo.
    if (ctm.xy != 0 || ctm.yx != 0 || !(ctm.xx > 0) || !(ctm.yy > 0)) return false;

    // The size on the picture decides the copy; the place only where it goes,
    // on whole pixels.
    const double width = to.width * ctm.xx, height = to.height * ctm.yy;
    double x = to.x, y = to.y;
    cairo_user_to_device(cr, &x, &y);
    // Only the corner is rounded, while the size stays exact. A view scrolled by fractions of a
    // pixel thus goes on using the same copy.
    x = std::round(x);
    y = std::round(y);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    // With positive scales and no rotation, converting two corners is enough to get the clip's box
    // in device pixels.
    cairo_user_to_device(cr, &x1, &y1);
    cairo_user_to_device(cr, &x2, &y2);
    if (x2 <= x || y2 <= y || x1 >= x + width || y1 >= y + height) return true;

    cairo_save(cr);
    cairo_identity_matrix(cr);
    if (width == from[2] && height == from[3]) {
        // Not scaled: the image's own pixels, on whole pixels.
        cairo_rectangle(cr, x, y, width, height);
        cairo_clip(cr);
        cairo_set_source_surface(cr, entry.surface, x - from[0], y - from[1]);
        cairo_paint(cr);
        cairo_restore(cr);
        return true;
    }
    Scaled* copy = scaledCopy(entry, from, width, height);
    if (!copy) {
        cairo_restore(cr);
        return false;
    }
    cairo_set_source_surface(cr, copy->surface, x, y);
    cairo_paint(cr);
    cairo_restore(cr);
    // Here the list was empty before this paint, so the copy just made is its last element. It is
    // popped last because the pointer leads into that list.
    if (!keepScaled_) {
        cairo_surface_destroy(copy->surface);
        scaledBytes_ -= copy->bytes;
        entry.scaled.pop_back();
    }
    return true;
}

// Finds the copy for exactly this part and size, or makes one. The entry owns it, and the pointer
// holds only until the entry's list changes.
ImagePainter::Scaled* ImagePainter::scaledCopy(Entry& entry, const double from[4], double width, double height) {
    for (Scaled& copy : entry.scaled) {
        if (std::equal(from, from + 4, copy.from) && copy.width == width && copy.height == height) {
            copy.lastDrawn = frame_;
            return &copy;
        }
    }
    const double w = std::ceil(width), h = std::ceil(height);
    // Above this size on either side no copy is made, and drawPart scales directly under the clip
    // instead.
    if (w > 16384 || h > 16384) return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(w), int(h));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    // The part over the copy's whole size, unblended: a partly covered last
    // row or column keeps its coverage in its alpha.
    cairo_t* sc = cairo_create(surface);
    // The scale uses the exact size, not the rounded-up one: a width of 40.5 gets a surface of 41,
    // whose last column is half covered.
    cairo_scale(sc, width / from[2], height / from[3]);
    cairo_rectangle(sc, 0, 0, from[2], from[3]);
    cairo_clip(sc);
    cairo_set_source_surface(sc, entry.surface, -from[0], -from[1]);
    sampleImage(sc);
    cairo_set_operator(sc, CAIRO_OPERATOR_SOURCE);
    cairo_paint(sc);
    cairo_destroy(sc);
    cairo_surface_flush(surface);

    Scaled kept;
    std::copy(from, from + 4, kept.from);
    kept.width = width;
    kept.height = height;
    kept.surface = surface;
    // The memory really held, row padding included; the same number is subtracted when the copy
    // goes.
    kept.bytes = std::size_t(cairo_image_surface_get_stride(surface)) * std::size_t(h);
    kept.lastDrawn = frame_;
    entry.scaled.push_back(kept);
    scaledBytes_ += kept.bytes;
    ++copiesMade_;
    return &entry.scaled.back();
}

// Uses the image's alpha as a stencil for one colour, so its own colours do not matter. Cap insets
// are ignored, and an image that cannot be loaded draws nothing, not a placeholder.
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
    // The mask is measured in pixels, so the scale runs from the image's pixel size to the
    // destination.
    cairo_scale(cr, dest.width / image->pixelWidth(), dest.height / image->pixelHeight());
    cairo_mask_surface(cr, surface, 0, 0);
    cairo_restore(cr);
}

void ImagePainter::drawPlaceholder(cairo_t* cr, const std::string& name, const Rect& rect) {
    if (rect.isEmpty()) return;
    fillRect(cr, rect, Color::rgb(236, 238, 241));
    // The line is at most half the shorter side: a box 1 high gets a line of 0.5.
    strokeRect(cr, rect, Color::rgb(200, 204, 210), std::min(1.0, std::min(rect.width, rect.height) / 2));
    if (rect.width < 12 || rect.height < 8 || name.empty()) return;
    TextBlock label;
    label.text = name;
    // The label's size follows the box: 60 by 40 gives the smaller of 12 and 10, so 10, and the
    // result is held between 6 and 12.
    label.font = Font::system(std::clamp(std::min(rect.height * 0.3, rect.width / 6), 6.0, 12.0));
    label.color = Color::rgb(120, 126, 135);
    label.alignment = TextAlignment::Center;
    label.numberOfLines = 0;
    label.lineBreakMode = LineBreakMode::ByTruncatingMiddle;
    TextPainter::draw(cr, label, rect.insetBy(2, 1));
}

}  // namespace kit::render
