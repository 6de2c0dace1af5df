#include "kit/window/ChangedViews.h"

#include <algorithm>
#include <cmath>

#include "kit/render/ViewDigest.h"
#include "kit/ui/View.h"

namespace kit::window {

namespace {

// Text may stand a little outside its view, and shadows fall beside it.
constexpr double kDrawnOutside = 12;

// Where a point of a view's bounds lands in the root: a x + c y + tx, b x + d y + ty.
struct ToRoot {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // This mapping after `inner` (inner first).
    ToRoot after(const ToRoot& in) const {
        return {a * in.a + c * in.b, b * in.a + d * in.b, a * in.c + c * in.d,
                b * in.c + d * in.d, a * in.tx + c * in.ty + tx, b * in.tx + d * in.ty + ty};
    }
    Rect box(const Rect& r) const {
        const Point corners[4] = {apply({r.x, r.y}), apply({r.maxX(), r.y}), apply({r.x, r.maxY()}),
                                  apply({r.maxX(), r.maxY()})};
        double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
        for (Point q : corners) {
            x0 = std::min(x0, q.x);
            y0 = std::min(y0, q.y);
            x1 = std::max(x1, q.x);
            y1 = std::max(y1, q.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

// A child's bounds space in its superview's, as it is drawn now.
ToRoot childMapping(const View& v, const View::Presentation& p) {
    const Point anchor = v.layer().anchorPoint;
    const Rect b = p.bounds();
    const AffineTransform& t = p.transform;
    const double ox = -b.x - b.width * anchor.x, oy = -b.y - b.height * anchor.y;
    return {t.a, t.b, t.c, t.d, t.a * ox + t.c * oy + t.tx + p.center.x, t.b * ox + t.d * oy + t.ty + p.center.y};
}

}  // namespace

ChangedViews::Looks ChangedViews::look(const View& root) {
    Looks out;
    out.reserve(512);
    // Each view with where its bounds land in the root and what clips it there.
    const auto visit = [&out](auto& self, const View& v, const View::Presentation& p, const ToRoot& toRoot,
                              const Rect& clip) -> void {
        if (v.hidden || p.alpha < 0.01 || !p.transform.isInvertible()) return;
        const double grow = kDrawnOutside + (v.layer().shadowOpacity > 0 ? std::abs(v.layer().shadowRadius) +
                                                                            std::abs(v.layer().shadowOffset.width) +
                                                                            std::abs(v.layer().shadowOffset.height)
                                                                      : 0);
        const Rect area = toRoot.box(p.bounds().insetBy(-grow, -grow)).intersection(clip);
        // Off the screen, or clipped away (a list's rows out of sight): drawn
        // nowhere, and neither is what it carries.
        if (area.isEmpty() && v.layer().masksToBounds) return;
        out[&v] = {render::ViewDigest::of(v), area};
        const Rect inner = v.layer().masksToBounds ? clip.intersection(toRoot.box(p.bounds())) : clip;
        for (const auto& child : v.subviews()) {
            const View::Presentation cp = child->presentation();
            self(self, *child, cp, toRoot.after(childMapping(*child, cp)), inner);
        }
    };
    const View::Presentation p = root.presentation();
    // The root is drawn from its bounds' origin.
    // Nothing is drawn past the screen's edges.
    visit(visit, root, p, ToRoot{1, 0, 0, 1, -p.boundsOrigin.x, -p.boundsOrigin.y}, Rect{0, 0, p.size.width, p.size.height});
    return out;
}

void ChangedViews::remember(const View& root) { last_ = look(root); }

std::vector<Rect> ChangedViews::update(const View& root, const std::vector<const View*>& moving) {
    Looks now = look(root);
    std::vector<Rect> areas;
    const auto add = [&areas](const Rect& r) {
        if (!r.isEmpty()) areas.push_back(r);
    };
    for (const auto& [view, seen] : now) {
        auto before = last_.find(view);
        const View* v = view;
        const bool carried =
            std::any_of(moving.begin(), moving.end(), [v](const View* m) { return v == m || v->isDescendantOf(m); });
        if (before == last_.end()) {
            if (!carried) add(seen.area);
            continue;
        }
        const bool moved = before->second.area != seen.area;
        if (!carried && (!seen.digest || before->second.digest != seen.digest || moved)) {
            add(seen.area);
            if (moved) add(before->second.area);
        }
        last_.erase(before);
    }
    // Those no longer drawn leave their place to what is under them.
    for (const auto& [view, seen] : last_) add(seen.area);
    last_ = std::move(now);
    return areas;
}

}  // namespace kit::window
