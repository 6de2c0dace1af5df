#include "kit/render/ScreenCanvas.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kit/render/Painter.h"
#include "kit/render/Render.h"

namespace kit::render {

namespace {
// An image not drawn for this many frames (some seconds) is let go.
constexpr long kKeepImageFrames = 600;
// The most pixels kept under one sliding view: a strip (a marquee's is 45 KB).
// Under a page that slides (a carousel's, over 1 MB) making them costs more
// than drawing the page as any part.
constexpr std::size_t kLargestBackdrop = std::size_t(256) << 10;
}  // namespace

ScreenCanvas::ScreenCanvas() = default;

ScreenCanvas::~ScreenCanvas() {
    if (slideContext_) cairo_destroy(slideContext_);
    if (surface_) cairo_surface_destroy(surface_);
}

bool ScreenCanvas::prepare(const Window& window, double scale, bool& fresh) {
    int w = 0, h = 0;
    fresh = false;
    if (!pictureSize(window, scale, w, h)) return false;
    if (!surface_ || w != width_ || h != height_) {
        fresh = true;
        if (slideContext_) cairo_destroy(slideContext_);
        slideContext_ = nullptr;
        if (surface_) cairo_surface_destroy(surface_);
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface_);
            surface_ = nullptr;
            width_ = height_ = stride_ = 0;
            return false;
        }
        width_ = w;
        height_ = h;
        stride_ = cairo_image_surface_get_stride(surface_);
    }
    return true;
}

bool ScreenCanvas::draw(const Window& window, double scale) {
    bool fresh = false;
    if (!prepare(window, scale, fresh)) return false;
    forgetBackdrops();
    cairo_t* cr = cairo_create(surface_);
    // The backdrop covers the last frame whole: nothing of it shows through.
    viewsEntered_ = paintView(cr, window, scale, true, images_);
    cairo_destroy(cr);
    cairo_surface_flush(surface_);
    images_.endFrame(kKeepImageFrames);
    return true;
}

std::vector<ScreenCanvas::Box> ScreenCanvas::drawParts(const Window& window, double scale,
                                                       const std::vector<Rect>& parts) {
    forgetBackdrops();
    return paintParts(window, scale, parts);
}

std::vector<ScreenCanvas::Box> ScreenCanvas::paintParts(const Window& window, double scale,
                                                        const std::vector<Rect>& parts) {
    bool fresh = false;
    if (!prepare(window, scale, fresh)) return {};
    if (fresh) {
        draw(window, scale);
        return {{0, 0, width_, height_}};
    }
    std::vector<Box> boxes;
    for (const Rect& r : parts) {
        const Box b = pixelBox(r, scale);
        if (b.width > 0) boxes.push_back(b);
    }
    // A box inside another (a view that moved within its own place, seen
    // before and after) is painted, compared and sent once.
    const auto inside = [](const Box& a, const Box& b) {
        return a.x >= b.x && a.y >= b.y && a.x + a.width <= b.x + b.width && a.y + a.height <= b.y + b.height;
    };
    for (std::size_t i = 0; i < boxes.size();) {
        bool covered = false;
        for (std::size_t j = 0; j < boxes.size() && !covered; ++j) {
            covered = j != i && inside(boxes[i], boxes[j]) && (j < i || !inside(boxes[j], boxes[i]));
        }
        if (covered) {
            boxes.erase(boxes.begin() + std::ptrdiff_t(i));
        } else {
            ++i;
        }
    }
    if (boxes.empty()) return {};
    cairo_t* cr = cairo_create(surface_);
    std::vector<Rect> limits;
    for (const Box& b : boxes) {
        cairo_rectangle(cr, b.x, b.y, b.width, b.height);
        limits.push_back({double(b.x), double(b.y), double(b.width), double(b.height)});
    }
    cairo_clip(cr);
    viewsEntered_ = paintView(cr, window, scale, true, images_, &limits);
    cairo_destroy(cr);
    cairo_surface_flush(surface_);
    // Images passed over stay kept: frames that paint parts do not age them.
    return boxes;
}

// Whole pixels: a part's edge never blends the new frame into the old one.
ScreenCanvas::Box ScreenCanvas::pixelBox(const Rect& r, double scale) const {
    const int x0 = std::max(0, int(std::floor(r.x * scale)));
    const int y0 = std::max(0, int(std::floor(r.y * scale)));
    const int x1 = std::min(width_, int(std::ceil(r.maxX() * scale)));
    const int y1 = std::min(height_, int(std::ceil(r.maxY() * scale)));
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

const std::vector<ScreenCanvas::Box>& ScreenCanvas::drawSlides(const Window& window, double scale,
                                                               const std::vector<Slide>& slides,
                                                               const std::vector<Rect>& others) {
    overBackdrops_ = 0;
    drawn_.clear();
    bool fresh = false;
    if (!prepare(window, scale, fresh)) return drawn_;
    // Kept between frames, as drawn_: a frame at rest allocates nothing here.
    std::vector<Box>& boxes = slideBoxes_;
    boxes.clear();
    for (const Slide& s : slides) boxes.push_back(pixelBox(s.area, scale));
    // Boxes that overlap would each keep the other's moving pixels, and a
    // change on a box may be under its slide.
    const auto overlap = [](const Box& a, const Box& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    bool apart = !fresh;
    for (std::size_t i = 0; i < boxes.size() && apart; ++i) {
        for (std::size_t j = i + 1; j < boxes.size() && apart; ++j) apart = !overlap(boxes[i], boxes[j]);
        for (std::size_t j = 0; j < others.size() && apart; ++j) {
            const Box other = pixelBox(others[j], scale);
            apart = other.width == 0 || !overlap(boxes[i], other);
        }
    }
    if (!apart) {
        forgetBackdrops();
        std::vector<Rect> areas;
        for (const Slide& s : slides) areas.push_back(s.area);
        areas.insert(areas.end(), others.begin(), others.end());
        drawn_ = paintParts(window, scale, areas);
        return drawn_;
    }
    // The views that no longer slide let go of theirs.
    std::erase_if(backdrops_, [&](const Backdrop& kept) {
        const auto view = kept.view.lock();
        return std::none_of(slides.begin(), slides.end(), [&](const Slide& s) { return s.view == view.get(); });
    });
    std::vector<Rect> rest;
    std::size_t entered = 0;
    for (std::size_t i = 0; i < slides.size(); ++i) {
        if (boxes[i].width == 0) continue;
        if (drawOverBackdrop(window, scale, slides[i], boxes[i])) {
            drawn_.push_back(boxes[i]);
            entered += viewsEntered_;
            ++overBackdrops_;
        } else {
            rest.push_back(slides[i].area);
        }
    }
    if (!rest.empty() || !others.empty()) {
        std::vector<Rect> parts = others;
        parts.insert(parts.end(), rest.begin(), rest.end());
        const auto more = paintParts(window, scale, parts);
        drawn_.insert(drawn_.end(), more.begin(), more.end());
        entered += viewsEntered_;
    }
    viewsEntered_ = entered;
    return drawn_;
}

namespace {

// A context on the surface clipped to a box of the canvas's pixels.
cairo_t* clippedTo(cairo_surface_t* surface, const ScreenCanvas::Box& box) {
    cairo_t* cr = cairo_create(surface);
    cairo_rectangle(cr, box.x, box.y, box.width, box.height);
    cairo_clip(cr);
    return cr;
}

// The same, drawing in points.
cairo_t* boxContext(cairo_surface_t* surface, const ScreenCanvas::Box& box, double scale) {
    cairo_t* cr = clippedTo(surface, box);
    cairo_scale(cr, scale, scale);
    return cr;
}

Rect rectOf(const ScreenCanvas::Box& box) { return {double(box.x), double(box.y), double(box.width), double(box.height)}; }

}  // namespace

ScreenCanvas::Backdrop ScreenCanvas::makeBackdrop(const Window& window, double scale, const Slide& slide,
                                                  const Box& box) {
    Backdrop made{slide.view->weak_from_this(), &window, scale, box, {}, false};
    const std::vector<Rect> limits{rectOf(box)};
    const std::size_t bytes = std::size_t(box.width) * std::size_t(box.height) * 4;
    if (bytes > kLargestBackdrop) return made;
    cairo_t* cr = boxContext(surface_, box, scale);
    Painter look(cr, images_);
    look.limitTo(limits);
    const bool resumes = look.resumesAt(window, *slide.view);
    cairo_destroy(cr);
    if (!resumes) return made;
    cr = clippedTo(surface_, box);
    paintView(cr, window, scale, true, images_, &limits, slide.view);
    cairo_destroy(cr);
    cairo_surface_flush(surface_);
    ++backdropsMade_;
    made.pixels.resize(bytes);
    copyBox(box, made.pixels.data());

    // What is drawn after the view, alone on clear pixels placed as the
    // canvas's: when it leaves them all clear it changes no pixel of any
    // picture (everything is drawn over what is there), and frames draw the
    // view alone.
    cairo_surface_t* after = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, box.width, box.height);
    if (cairo_surface_status(after) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_set_device_offset(after, -box.x, -box.y);
        cr = boxContext(after, box, scale);
        Painter rest(cr, images_);
        rest.limitTo(limits);
        rest.drawFrom(window, *slide.view, Painter::Resume::After);
        cairo_destroy(cr);
        cairo_surface_flush(after);
        const std::uint8_t* data = cairo_image_surface_get_data(after);
        const int stride = cairo_image_surface_get_stride(after);
        made.alone = true;
        for (int y = 0; y < box.height && made.alone; ++y) {
            const std::uint8_t* row = data + std::size_t(y) * std::size_t(stride);
            made.alone = std::all_of(row, row + std::size_t(box.width) * 4, [](std::uint8_t v) { return v == 0; });
        }
    }
    cairo_surface_destroy(after);
    return made;
}

bool ScreenCanvas::drawOverBackdrop(const Window& window, double scale, const Slide& slide, const Box& box) {
    auto kept = std::find_if(backdrops_.begin(), backdrops_.end(), [&](const Backdrop& b) {
        return b.view.lock().get() == slide.view && b.window == &window && b.scale == scale && b.box.x == box.x &&
               b.box.y == box.y && b.box.width == box.width && b.box.height == box.height;
    });
    if (kept == backdrops_.end()) {
        std::erase_if(backdrops_, [&](const Backdrop& b) { return b.view.lock().get() == slide.view; });
        kept = backdrops_.insert(backdrops_.end(), makeBackdrop(window, scale, slide, box));
    }
    if (kept->pixels.empty()) return false;
    cairo_t* cr = beginBox(box, scale);
    if (!cr) return false;
    pasteBox(box, kept->pixels.data());
    Painter over(cr, images_);
    over.limitTo(rectOf(box));
    over.drawFrom(window, *slide.view, kept->alone ? Painter::Resume::Alone : Painter::Resume::From);
    viewsEntered_ = over.viewsEntered();
    endBox();
    cairo_surface_flush(surface_);
    return true;
}

cairo_t* ScreenCanvas::beginBox(const Box& box, double scale) {
    if (!slideContext_) slideContext_ = cairo_create(surface_);
    if (cairo_status(slideContext_) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(slideContext_);
        slideContext_ = nullptr;
        return nullptr;
    }
    cairo_save(slideContext_);
    cairo_rectangle(slideContext_, box.x, box.y, box.width, box.height);
    cairo_clip(slideContext_);
    cairo_scale(slideContext_, scale, scale);
    return slideContext_;
}

void ScreenCanvas::endBox() {
    cairo_restore(slideContext_);
    // A context left in an error state draws nothing more: the next frame makes another.
    if (cairo_status(slideContext_) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(slideContext_);
        slideContext_ = nullptr;
    }
}

void ScreenCanvas::copyBox(const Box& b, std::uint8_t* to) const {
    const std::uint8_t* from = pixels() + std::size_t(b.y) * std::size_t(stride_) + std::size_t(b.x) * 4;
    for (int y = 0; y < b.height; ++y, from += stride_, to += std::size_t(b.width) * 4)
        std::memcpy(to, from, std::size_t(b.width) * 4);
}

void ScreenCanvas::pasteBox(const Box& b, const std::uint8_t* from) {
    cairo_surface_flush(surface_);
    std::uint8_t* to = cairo_image_surface_get_data(surface_) + std::size_t(b.y) * std::size_t(stride_) +
                       std::size_t(b.x) * 4;
    for (int y = 0; y < b.height; ++y, to += stride_, from += std::size_t(b.width) * 4)
        std::memcpy(to, from, std::size_t(b.width) * 4);
    cairo_surface_mark_dirty_rectangle(surface_, b.x, b.y, b.width, b.height);
}

const std::uint8_t* ScreenCanvas::pixels() const {
    return surface_ ? cairo_image_surface_get_data(surface_) : nullptr;
}

}  // namespace kit::render
