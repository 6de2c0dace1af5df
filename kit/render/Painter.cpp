#include "kit/render/Painter.h"

#include <algorithm>
#include <cmath>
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
bool moves(const View& v, const View::Presentation& p) {
    const AffineTransform& t = p.transform;
    const AffineTransform& u = v.transform();
    const bool shifted = t.a == u.a && t.b == u.b && t.c == u.c && t.d == u.d && (t.tx != u.tx || t.ty != u.ty);
    return !(p.center == v.center()) || !(p.boundsOrigin == v.bounds().origin()) || shifted;
}

}  // namespace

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

void Painter::drawChild(const View& view) {
    const View::Presentation p = view.presentation();
    if (invisible(view, p) || &view == mirroring_) return;
    // A view scaled to nothing covers no pixel; handing its matrix to cairo
    // would put the context in an error state that draws nothing after it.
    if (!p.transform.isInvertible()) return;
    // A point of the view's bounds lands at center + transform(point - anchor).
    Point c = p.center;
    Rect b = p.bounds();
    Point anchor = view.layer().anchorPoint;
    // A view that, with all its subviews, misses the pixels being painted has nothing to draw.
    if (limit_ && !subtreeReaches(view, p, {0, 0})) return;
    ++entered_;
    cairo_save(cr_);
    cairo_translate(cr_, c.x, c.y);
    const AffineTransform& t = p.transform;
    if (!t.isIdentity()) {
        cairo_matrix_t m;
        cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
        cairo_transform(cr_, &m);
    }
    cairo_translate(cr_, -b.x - b.width * anchor.x, -b.y - b.height * anchor.y);
    // Text in a moving subtree is drawn from pixels kept between frames.
    const TextPainter::Moving moving(moves(view, p));
    drawBody(view, p);
    cairo_restore(cr_);
}

void Painter::drawBody(const View& view, const View::Presentation& p) {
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

    // Later zPosition draws on top; equal ones keep their order.
    std::vector<const View*> children;
    for (const auto& s : view.subviews()) {
        if (!skipsSubview(view, *s)) children.push_back(s.get());
    }
    const auto below = [](const View* x, const View* y) { return x->layer().zPosition < y->layer().zPosition; };
    if (!std::is_sorted(children.begin(), children.end(), below)) std::stable_sort(children.begin(), children.end(), below);
    for (const View* child : children) drawChild(*child);

    if (own) {
        ContentPainter::drawOver(cr_, view);
        strokeRect(cr_, b, layer.borderColor, layer.borderWidth, layer.cornerRadius);
        drawOutgoing(view, b);
    }
    cairo_restore(cr_);

    if (group) {
        cairo_pop_group_to_source(cr_);
        cairo_paint_with_alpha(cr_, std::max(0.0, p.alpha));
    }
}

void Painter::drawOutgoing(const View& view, const Rect& b) {
    for (const auto& [animation, elapsed] : view.layer().running(Clock::now())) {
        if (!animation->outgoing || !(animation->duration > 0) || elapsed < 0 || elapsed >= animation->duration) {
            continue;
        }
        cairo_save(cr_);
        cairo_push_group(cr_);
        images_.draw(cr_, animation->outgoing, b, ContentMode::ScaleToFill);
        cairo_pop_group_to_source(cr_);
        cairo_paint_with_alpha(cr_, 1 - elapsed / animation->duration);
        cairo_restore(cr_);
    }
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
    cairo_save(cr_);
    cairo_translate(cr_, mirror->at.x, mirror->at.y);
    cairo_scale(cr_, mirror->scale, mirror->scale);
    cairo_translate(cr_, -mirror->focus.x, -mirror->focus.y);
    drawRoot(*source);
    cairo_restore(cr_);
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

bool Painter::subtreeReaches(const View& view, const View::Presentation& p, Point offset) const {
    if (invisible(view, p) || &view == mirroring_) return false;
    // Where a transform turns the box, it is drawn rather than bounded.
    if (!p.transform.isIdentity()) return true;
    const Rect b = p.bounds();
    const Point anchor = view.layer().anchorPoint;
    const Rect box{offset.x + p.center.x - b.width * anchor.x, offset.y + p.center.y - b.height * anchor.y, b.width,
                   b.height};
    if (reachesLimit(view, box)) return true;
    if (view.layer().masksToBounds) return false;
    // Subviews may stand out of a box that does not clip them.
    const Point inner{box.x - b.x, box.y - b.y};
    return std::any_of(view.subviews().begin(), view.subviews().end(),
                       [&](const auto& s) { return subtreeReaches(*s, s->presentation(), inner); });
}

bool Painter::reachesLimit(const View& view, const Rect& box) const {
    if (!limit_) return true;
    // Text may stand a little outside its view, a bar's colour goes up under
    // the status bar, shadows fall beside it.
    const Layer& layer = view.layer();
    double grow = 24;
    if (layer.shadowOpacity > 0) {
        grow += std::abs(layer.shadowRadius) +
                std::max(std::abs(layer.shadowOffset.width), std::abs(layer.shadowOffset.height));
    }
    const Rect r = box.insetBy(-grow, -grow);
    double xs[4] = {r.x, r.maxX(), r.x, r.maxX()};
    double ys[4] = {r.y, r.y, r.maxY(), r.maxY()};
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (int i = 0; i < 4; ++i) {
        cairo_user_to_device(cr_, &xs[i], &ys[i]);
        x0 = std::min(x0, xs[i]);
        x1 = std::max(x1, xs[i]);
        y0 = std::min(y0, ys[i]);
        y1 = std::max(y1, ys[i]);
    }
    const Rect device{x0, y0, x1 - x0, y1 - y0};
    return std::any_of(limit_->begin(), limit_->end(), [&](const Rect& part) { return device.intersects(part); });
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
