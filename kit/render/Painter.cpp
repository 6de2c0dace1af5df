#include "kit/render/Painter.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <cairo.h>

#include "kit/foundation/Clock.h"
#include "kit/render/ContentPainter.h"
#include "kit/render/TextPainter.h"

namespace kit::render {

namespace {

// Views are drawn as they stand in their animations, not at their final values.
bool invisible(const View& v, const View::Presentation& p) { return v.hidden || p.alpha < 0.01; }

// Drawn away from where it was set by an animation of its place or of its
// bounds' origin (a turn or a change of size does not count).
bool slides(const View& v, const View::Presentation& p) {
    const AffineTransform& t = p.transform;
    const AffineTransform& u = v.transform();
    const bool shifted = t.a == u.a && t.b == u.b && t.c == u.c && t.d == u.d && (t.tx != u.tx || t.ty != u.ty);
    return !(p.center == v.center()) || !(p.boundsOrigin == v.bounds().origin()) || shifted;
}

// Later zPosition draws on top; equal ones keep their order.
bool below(const std::shared_ptr<View>& x, const std::shared_ptr<View>& y) {
    return x->layer().zPosition < y->layer().zPosition;
}

}  // namespace

bool Painter::inZOrder(const std::vector<std::shared_ptr<View>>& subviews) {
    return std::is_sorted(subviews.begin(), subviews.end(), below);
}

std::vector<std::size_t> Painter::drawingOrder(const std::vector<std::shared_ptr<View>>& subviews) {
    std::vector<std::size_t> order(subviews.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    if (!inZOrder(subviews)) {
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t x, std::size_t y) { return below(subviews[x], subviews[y]); });
    }
    return order;
}

void Painter::limitTo(std::vector<Rect> pixels) {
    limitBox_ = {};
    for (const Rect& r : pixels) limitBox_ = limitBox_.unionWith(r);
    limits_ = std::move(pixels);
    // No boxes limit drawing to nothing: the range stays set, only empty.
    limitBegin_ = limits_.empty() ? &oneLimit_ : limits_.data();
    limitEnd_ = limitBegin_ + limits_.size();
}

void Painter::limitTo(const Rect& pixels) {
    limitBox_ = Rect{}.unionWith(pixels);
    oneLimit_ = pixels;
    limitBegin_ = &oneLimit_;
    limitEnd_ = limitBegin_ + 1;
}

void Painter::drawRoot(const View& view) {
    const View::Presentation p = view.presentation();
    if (invisible(view, p)) return;
    ++entered_;
    cairo_save(cr_);
    Rect b = p.bounds();
    cairo_translate(cr_, -b.x, -b.y);
    drawBody(view, p);
    cairo_restore(cr_);
}

void Painter::drawChild(const View& view, bool reaches) {
    const View::Presentation p = view.presentation();
    if (invisible(view, p) || &view == mirroring_) return;
    // A view scaled to nothing covers no pixel; handing its matrix to cairo
    // would put the context in an error state that draws nothing after it.
    if (!p.transform.isInvertible()) return;
    // A view that, with all its subviews, misses the pixels being painted has
    // nothing to draw.  The look that found a subview reaching them is not
    // taken again for the views on the way down to it.
    std::size_t through = kNoChild;
    if (limitBegin_) {
        // The way to where drawing stops is always taken.
        if (stopAt_ && stopAt_->isDescendantOf(&view)) {
            reachedThrough_.clear();
        } else if (!reaches) {
            reachedThrough_.clear();
            if (!subtreeReaches(view, p, deviceMatrix())) return;
        }
        if (!reachedThrough_.empty() && reachedThrough_.back().first == &view) {
            through = reachedThrough_.back().second;
            reachedThrough_.pop_back();
        }
    }
    ++entered_;
    cairo_save(cr_);
    enter(view, p);
    // Text in a moving subtree is drawn from pixels kept between frames.
    const TextPainter::Moving moving(slides(view, p));
    drawBody(view, p, through);
    cairo_restore(cr_);
}

void Painter::enter(const View& view, const View::Presentation& p) {
    // A point of the view's bounds lands at center + transform(point - anchor).
    const Point c = p.center;
    const Rect b = p.bounds();
    const Point anchor = view.layer().anchorPoint;
    cairo_translate(cr_, c.x, c.y);
    const AffineTransform& t = p.transform;
    if (!t.isIdentity()) {
        cairo_matrix_t m;
        cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
        cairo_transform(cr_, &m);
    }
    cairo_translate(cr_, -b.x - b.width * anchor.x, -b.y - b.height * anchor.y);
}

void Painter::pathTo(const View& root, const View& view, std::vector<const View*>& path) {
    path.assign(1, &view);
    for (auto up = view.superview(); up && path.back() != &root; up = up->superview()) path.push_back(up.get());
    if (path.back() != &root) path.clear();
    std::reverse(path.begin(), path.end());
}

namespace {
// The path's room, kept between frames; taken while in use, so a walk
// within a walk has one of its own.
thread_local std::vector<const View*> keptPath;
}  // namespace

bool Painter::resumesAt(const View& root, const View& view) {
    std::vector<const View*> path = std::move(keptPath);
    pathTo(root, view, path);
    bool resumes = false;
    if (path.size() >= 2) {
        cairo_save(cr_);
        resumes = alongPath(path, 0, std::nullopt);
        cairo_restore(cr_);
    }
    keptPath = std::move(path);
    return resumes;
}

void Painter::drawFrom(const View& root, const View& view, Resume what) {
    std::vector<const View*> path = std::move(keptPath);
    pathTo(root, view, path);
    if (path.size() >= 2) {
        cairo_save(cr_);
        alongPath(path, 0, what);
        cairo_restore(cr_);
    }
    keptPath = std::move(path);
}

bool Painter::alongPath(const std::vector<const View*>& path, std::size_t at, std::optional<Resume> what) {
    const View& view = *path[at];
    if (at + 1 == path.size()) {
        if (what && what != Resume::After) drawChild(view);
        return true;
    }
    const View::Presentation p = view.presentation();
    // Faded as a group, what lies in the view is not drawn over what lies under it.
    if (invisible(view, p) || p.alpha < 1 || !p.transform.isInvertible() || &view == mirroring_) return false;
    ++entered_;
    cairo_save(cr_);
    if (at == 0) {
        const Rect b = p.bounds();
        cairo_translate(cr_, -b.x, -b.y);
    } else {
        enter(view, p);
    }
    const TextPainter::Moving moving(at > 0 && slides(view, p));
    const bool drawn = alongBody(path, at, p, what);
    cairo_restore(cr_);
    return drawn;
}

bool Painter::alongBody(const std::vector<const View*>& path, std::size_t at, const View::Presentation& p,
                        std::optional<Resume> what) {
    const View& view = *path[at];
    const Layer& layer = view.layer();
    const Rect b = p.bounds();
    const bool own = reachesLimit(view, b);
    if (!own && layer.masksToBounds) return false;
    const auto& subviews = view.subviews();
    std::size_t index = 0;
    while (index < subviews.size() && subviews[index].get() != path[at + 1]) ++index;
    if (index == subviews.size() || skipsSubview(view, *subviews[index])) return false;
    cairo_save(cr_);
    if (layer.masksToBounds) {
        roundedRectPath(cr_, b, layer.cornerRadius);
        cairo_clip(cr_);
    }
    const bool drawn = alongPath(path, at + 1, what);
    if (what && what != Resume::Alone) {
        const auto order = drawingOrder(subviews);
        for (auto i = std::find(order.begin(), order.end(), index) + 1; i < order.end(); ++i) {
            if (!skipsSubview(view, *subviews[*i])) drawChild(*subviews[*i]);
        }
        if (own) drawTail(view, b);
    }
    cairo_restore(cr_);
    return drawn;
}

void Painter::drawTail(const View& view, const Rect& b) {
    const Layer& layer = view.layer();
    ContentPainter::drawOver(cr_, view);
    strokeRect(cr_, b, layer.borderColor, layer.borderWidth, layer.cornerRadius);
    drawOutgoing(view, b);
}

void Painter::drawBody(const View& view, const View::Presentation& p, std::size_t through) {
    const Layer& layer = view.layer();
    Rect b = p.bounds();
    // Outside the pixels being painted: only subviews that stand out of it may draw.
    const bool own = reachesLimit(view, b);
    if (!own && layer.masksToBounds) return;
    bool group = p.alpha < 1;
    if (group) cairo_push_group(cr_);

    if (own) drawShadow(view);
    cairo_save(cr_);
    if (layer.masksToBounds) {
        roundedRectPath(cr_, b, layer.cornerRadius);
        cairo_clip(cr_);
    }
    if (own) {
        if (!ContentPainter::paintsBackground(view)) fillRect(cr_, b, p.backgroundColor, layer.cornerRadius);
        if (layer.contents) images_.draw(cr_, layer.contents, b, view.contentMode);
        if (layer.shape) drawShape(*layer.shape);
        drawMirror(view);
        if (const View* behind = ContentPainter::backgroundViewOf(view)) drawBackgroundView(*behind, b);
        ContentPainter::drawBeneath(cr_, images_, view);
        drawSublayers(view);
    }

    // Later zPosition draws on top; equal ones keep their order.  The
    // subviews before `through` were found to miss the painted pixels, the
    // one at `through` to reach them.
    const auto& subviews = view.subviews();
    const auto drawAt = [&](std::size_t i) {
        if (subviews[i].get() == stopAt_) stopped_ = true;
        if (stopped_ || (through != kNoChild && i < through)) return;
        if (!skipsSubview(view, *subviews[i])) drawChild(*subviews[i], i == through);
    };
    if (inZOrder(subviews)) {
        for (std::size_t i = 0; i < subviews.size() && !stopped_; ++i) drawAt(i);
    } else {
        for (std::size_t i : drawingOrder(subviews)) drawAt(i);
    }

    if (own && !stopped_) drawTail(view, b);
    cairo_restore(cr_);

    if (group) {
        cairo_pop_group_to_source(cr_);
        cairo_paint_with_alpha(cr_, std::max(0.0, p.alpha));
    }
}

void Painter::drawOutgoing(const View& view, const Rect& b) {
    if (!view.layer().hasAnimations()) return;
    view.layer().eachRunning(Clock::now(), [&](const LayerAnimation& animation, double elapsed) {
        if (!animation.outgoing || !(animation.duration > 0) || elapsed < 0 || elapsed >= animation.duration) return;
        cairo_save(cr_);
        cairo_push_group(cr_);
        images_.draw(cr_, animation.outgoing, b, ContentMode::ScaleToFill);
        cairo_pop_group_to_source(cr_);
        cairo_paint_with_alpha(cr_, 1 - elapsed / animation.duration);
        cairo_restore(cr_);
    });
}

void Painter::drawShape(const LayerShape& shape) {
    if (shape.picture) images_.draw(cr_, shape.picture, shape.pictureFrame, ContentMode::ScaleToFill);
    shape.paintOutline(cr_);
}

void Painter::drawMirror(const View& view) {
    const auto& mirror = view.layer().mirror;
    if (!mirror || mirroring_) return;
    auto source = mirror->source.lock();
    if (!source || !(mirror->scale > 0)) return;
    mirroring_ = &view;
    // Another tree's picture is drawn whole.
    const View* stop = std::exchange(stopAt_, nullptr);
    cairo_save(cr_);
    cairo_translate(cr_, mirror->at.x, mirror->at.y);
    cairo_scale(cr_, mirror->scale, mirror->scale);
    cairo_translate(cr_, -mirror->focus.x, -mirror->focus.y);
    drawRoot(*source);
    cairo_restore(cr_);
    stopAt_ = stop;
    mirroring_ = nullptr;
}

void Painter::drawBackgroundView(const View& view, const Rect& visible) {
    if (invisible(view, view.presentation())) return;
    if (view.bounds().isEmpty()) {
        fillRect(cr_, visible, view.backgroundColor);
        return;
    }
    cairo_save(cr_);
    cairo_translate(cr_, visible.x, visible.y);
    drawRoot(view);
    cairo_restore(cr_);
}

AffineTransform Painter::deviceMatrix() const {
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
}

bool Painter::subtreeReaches(const View& view, const View::Presentation& p, const AffineTransform& toDevice) {
    if (invisible(view, p) || &view == mirroring_) return false;
    // Where a transform turns the box, it is drawn rather than bounded.
    if (!p.transform.isIdentity()) return true;
    const Rect b = p.bounds();
    const Point anchor = view.layer().anchorPoint;
    const Rect box{p.center.x - b.width * anchor.x, p.center.y - b.height * anchor.y, b.width, b.height};
    if (reachesLimit(view, box, toDevice)) return true;
    if (view.layer().masksToBounds) return false;
    // Subviews may stand out of a box that does not clip them.
    const AffineTransform inner = toDevice.translated(box.x - b.x, box.y - b.y);
    const auto& subviews = view.subviews();
    for (std::size_t i = 0; i < subviews.size(); ++i) {
        if (subtreeReaches(*subviews[i], subviews[i]->presentation(), inner)) {
            // Drawing goes down this way next: the subviews before it miss.
            reachedThrough_.emplace_back(&view, i);
            return true;
        }
    }
    return false;
}

bool Painter::reachesLimit(const View& view, const Rect& box) const { return reachesLimit(view, box, deviceMatrix()); }

bool Painter::reachesLimit(const View& view, const Rect& box, const AffineTransform& toDevice) const {
    if (!limitBegin_) return true;
    // Text may stand a little outside its view, a bar's colour goes up under
    // the status bar, shadows fall beside it.
    const Layer& layer = view.layer();
    double grow = 24;
    if (layer.shadowOpacity > 0) {
        grow += std::abs(layer.shadowRadius) +
                std::max(std::abs(layer.shadowOffset.width), std::abs(layer.shadowOffset.height));
    }
    const Rect device = toDevice.apply(box.insetBy(-grow, -grow));
    if (!device.intersects(limitBox_)) return false;
    return std::any_of(limitBegin_, limitEnd_, [&](const Rect& part) { return device.intersects(part); });
}

bool Painter::skipsSubview(const View& parent, const View& child) const {
    return ContentPainter::hidesSubview(parent, child);
}

// A soft edge made of a few widening, faint copies of the box.
void Painter::drawShadow(const View& view) {
    const Layer& layer = view.layer();
    if (layer.shadowOpacity <= 0 || layer.shadowColor.isClear()) return;
    if (view.backgroundColor.isClear() && !layer.contents) return;
    Rect box = view.bounds().offsetBy(layer.shadowOffset.width, layer.shadowOffset.height);
    double radius = std::max(0.0, layer.shadowRadius);
    int steps = std::clamp(int(std::ceil(radius)), 1, 8);
    double alpha = std::clamp(layer.shadowOpacity, 0.0, 1.0) / steps;
    // A view drawn only by its picture casts the picture's shape, not its box.
    const bool shaped = view.backgroundColor.isClear();
    for (int i = 0; i < steps; ++i) {
        double grow = radius * (steps - i) / steps - radius / 2;
        if (shaped) {
            images_.drawShape(cr_, layer.contents, box.insetBy(-grow, -grow), view.contentMode, layer.shadowColor,
                              alpha);
            continue;
        }
        roundedRectPath(cr_, box.insetBy(-grow, -grow), layer.cornerRadius + std::max(0.0, grow));
        setColor(cr_, layer.shadowColor, alpha);
        cairo_fill(cr_);
    }
}

void Painter::drawSublayers(const View& view) {
    for (const auto& sub : view.layer().sublayers()) {
        if (!sub) continue;
        if (sub->backgroundColor) fillRect(cr_, sub->frame, *sub->backgroundColor, sub->cornerRadius);
        if (sub->contents) images_.draw(cr_, sub->contents, sub->frame, ContentMode::ScaleToFill);
        strokeRect(cr_, sub->frame, sub->borderColor, sub->borderWidth, sub->cornerRadius);
    }
}

}  // namespace kit::render
