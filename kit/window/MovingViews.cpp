#include "kit/window/MovingViews.h"

#include <algorithm>
#include <cmath>

#include "kit/ui/AnimatingViews.h"
#include "kit/ui/View.h"

namespace kit::window {

namespace {

// Text may stand a little outside its view, and shadows fall beside it.
constexpr double kOverflow = 12;

bool drawn(const View& v, const View::Presentation& p) { return !v.hidden && p.alpha >= 0.01; }

// Drawn between values, or under way at an instant that draws it at its final ones.
bool moves(const View& v, const View::Presentation& p) {
    return p.center != v.center() || p.bounds() != v.bounds() || p.transform != v.transform() || p.alpha != v.alpha ||
           p.backgroundColor != v.backgroundColor || AnimatingViews::underWay(v);
}

// A rect of the view's bounds space in its superview's, as it is drawn now.
Rect toSuperview(const View& v, const View::Presentation& p, const Rect& r) {
    const Point anchor = v.layer().anchorPoint;
    const Rect b = p.bounds();
    const Point corners[4] = {{r.x, r.y}, {r.maxX(), r.y}, {r.x, r.maxY()}, {r.maxX(), r.maxY()}};
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (Point q : corners) {
        Point local{q.x - b.x - b.width * anchor.x, q.y - b.y - b.height * anchor.y};
        if (!p.transform.isIdentity()) local = p.transform.apply(local);
        const Point s = local + p.center;
        x0 = std::min(x0, s.x);
        y0 = std::min(y0, s.y);
        x1 = std::max(x1, s.x);
        y1 = std::max(y1, s.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// What the view alone may draw on (text and shadows past its bounds).  A
// view that clips draws nothing past its bounds but its shadow: a scroll's
// frames paint, compare and send its box and no more.
Rect ownExtent(const View& v, const View::Presentation& p) {
    const Layer& layer = v.layer();
    const double shadow = layer.shadowOpacity > 0
                              ? std::abs(layer.shadowRadius) +
                                    std::max(std::abs(layer.shadowOffset.width), std::abs(layer.shadowOffset.height))
                              : 0;
    const double grow = (layer.masksToBounds ? 0 : kOverflow) + shadow;
    return p.bounds().insetBy(-grow, -grow);
}

// What the view and its subviews may draw on, in its bounds space.
Rect extent(const View& v, const View::Presentation& p) {
    Rect area = ownExtent(v, p);
    if (v.layer().masksToBounds) return area;
    for (const auto& child : v.subviews()) {
        const View::Presentation cp = child->presentation();
        if (!drawn(*child, cp) || !cp.transform.isInvertible()) continue;
        area = area.unionWith(toSuperview(*child, cp, extent(*child, cp)));
    }
    return area;
}

// Whether the view is drawn at all: itself and every view above it up to the root.
bool drawnUnder(const View& v, const View::Presentation& p, const View& root) {
    if (!drawn(v, p)) return false;
    for (auto up = v.superview(); up; up = up->superview()) {
        if (!drawn(*up, up->presentation())) return false;
        if (up.get() == &root) return true;
    }
    return false;
}

// A rect of the view's bounds space in the root's points, the view drawn as `p`.
Rect inRoot(const View& view, View::Presentation p, Rect r) {
    const View* v = &view;
    for (auto up = v->superview(); up; up = up->superview()) {
        r = toSuperview(*v, p, r);
        v = up.get();
        p = v->presentation();
        if (v->layer().masksToBounds) r = r.intersection(p.bounds());
    }
    // The root is drawn from its bounds' origin.
    return r.offsetBy(-p.boundsOrigin.x, -p.boundsOrigin.y);
}

// The views of the root's tree drawn between values now, as drawn; only the
// outermost of those (what a moving view carries moves with it).  Views
// animating on other screens are passed over before anything is asked of
// them.  Into `out`, with `all` for room; both reused.
void collect(const View& root, std::vector<MovingViews::Moving>& all, std::vector<MovingViews::Moving>& out) {
    all.clear();
    out.clear();
    for (const View* v : AnimatingViews::current().views()) {
        if (v != &root && !v->isDescendantOf(&root)) continue;
        const View::Presentation p = v->presentation();
        if (moves(*v, p) && (v == &root ? drawn(*v, p) : drawnUnder(*v, p, root))) all.push_back({v, p});
    }
    for (const MovingViews::Moving& m : all) {
        const bool carried = std::any_of(all.begin(), all.end(), [&](const MovingViews::Moving& other) {
            return other.view != m.view && m.view->isDescendantOf(other.view);
        });
        if (!carried) out.push_back(m);
    }
}

}  // namespace

Rect MovingViews::drawnArea(const View& view) {
    const View::Presentation p = view.presentation();
    return inRoot(view, p, extent(view, p));
}

Rect MovingViews::ownArea(const View& view) {
    const View::Presentation p = view.presentation();
    return inRoot(view, p, ownExtent(view, p));
}

const std::vector<Rect>& MovingViews::update(const View& root) {
    collect(root, all_, now_);
    moving_ = !now_.empty();
    std::vector<Rect>& area = area_;
    area.clear();
    for (const Seen& s : last_) area.push_back(s.drawn);
    std::vector<Seen>& seen = seen_;
    seen.clear();
    // Each view once, as drawn at this look.
    auto add = [&](const View& v, const View::Presentation& p) {
        if (std::any_of(seen.begin(), seen.end(), [&](const Seen& s) { return s.view.lock().get() == &v; })) return;
        const Rect r = inRoot(v, p, extent(v, p));
        area.push_back(r);
        if (moves(v, p)) seen.push_back({v.weak_from_this(), r});
    };
    for (const Moving& m : now_) add(*m.view, m.drawn);
    // Those that stopped since are drawn where they came to rest.
    for (const Seen& s : last_) {
        if (auto v = s.view.lock(); v && v->window() && v->isVisible()) add(*v, v->presentation());
    }
    // Steady: the same views move as at the last look, each on the same area.
    slides_.clear();
    const bool steady = !seen.empty() && seen.size() == last_.size() &&
                        std::all_of(seen.begin(), seen.end(), [&](const Seen& s) {
                            return std::any_of(last_.begin(), last_.end(), [&](const Seen& before) {
                                return before.view.lock() == s.view.lock() && before.drawn == s.drawn;
                            });
                        });
    if (steady) {
        for (const Seen& s : seen) slides_.push_back({s.view.lock().get(), s.drawn});
    }
    // This look's views are the next one's last; the room of both is kept.
    std::swap(last_, seen_);
    std::erase_if(area, [](const Rect& r) { return r.isEmpty(); });
    return area;
}

}  // namespace kit::window
