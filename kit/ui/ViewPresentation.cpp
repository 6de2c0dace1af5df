// What a view looks like while its animations run: the values an animation
// block changed move from where they were drawn to where they were set, on
// the clock; layer animations of known key paths move theirs.

#include <algorithm>
#include <cmath>
#include <optional>

#include "kit/foundation/Clock.h"
#include "kit/ui/AnimatingViews.h"
#include "kit/ui/AnimationHold.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

namespace kit {

namespace {

double eased(double p, unsigned options) {
    p = std::clamp(p, 0.0, 1.0);
    switch (options & (3u << 16)) {
        case AnimationOption::CurveLinear: return p;
        case AnimationOption::CurveEaseIn: return p * p;
        case AnimationOption::CurveEaseOut: return 1 - (1 - p) * (1 - p);
        default: return p * p * (3 - 2 * p);
    }
}

// Does not clamp p, so callers keep it within 0..1: from 10 to 20 at 0.25 gives 12.5.
double mix(double a, double b, double p) { return a + (b - a) * p; }
Point mix(Point a, Point b, double p) { return {mix(a.x, b.x, p), mix(a.y, b.y, p)}; }
Size mix(Size a, Size b, double p) { return {mix(a.width, b.width, p), mix(a.height, b.height, p)}; }
Color mix(const Color& a, const Color& b, double p) {
    return {mix(a.r, b.r, p), mix(a.g, b.g, p), mix(a.b, b.b, p), mix(a.a, b.a, p)};
}
// Moves each matrix entry in a straight line and not by angle: halfway from identity to a half
// turn the four scale and rotation entries are 0. The rotation key paths below mix the angle
// instead.
AffineTransform mix(const AffineTransform& a, const AffineTransform& b, double p) {
    return {mix(a.a, b.a, p), mix(a.b, b.b, p), mix(a.c, b.c, p), mix(a.d, b.d, p), mix(a.tx, b.tx, p),
            mix(a.ty, b.ty, p)};
}

// Where a layer animation stands after `elapsed` seconds (0..1 of the way
// from its from value to its to value), or nothing once it has ended.
std::optional<double> layerProgress(const LayerAnimation& a, double elapsed) {
    // Written as !(duration > 0) so that NaN is refused along with zero and negative values before
    // the division.
    if (!(a.duration > 0) || elapsed < 0) return std::nullopt;
    if (elapsed >= a.totalDuration()) return std::nullopt;
    const double cycle = a.duration * (a.autoreverses ? 2 : 1);
    // With duration 2 and autoreverses, a cycle is 4 seconds; at 3 seconds p is 1.5 and folds back
    // to 0.5. Without autoreverses a repeat jumps from the end to the start.
    double p = std::fmod(elapsed, cycle) / a.duration;
    if (p > 1) p = 2 - p;
    return p;
}

// Opacity, bounds and position replace the value in out, while the transform paths add to the
// transform already there, so several of them combine. Values that are not numbers and other key
// paths change nothing.
void applyLayerAnimation(const LayerAnimation& a, double p, View::Presentation& out) {
    if (!a.fromValue.isNumber() || !a.toValue.isNumber()) return;
    const double v = mix(a.fromValue.doubleValue(), a.toValue.doubleValue(), p);
    const std::string& k = a.keyPath;
    if (k == "opacity") {
        out.alpha = v;
    } else if (k == "bounds.origin.x") {
        out.boundsOrigin.x = v;
    } else if (k == "bounds.origin.y") {
        out.boundsOrigin.y = v;
    } else if (k == "position.x") {
        out.center.x = v;
    } else if (k == "position.y") {
        out.center.y = v;
    } else if (k == "transform.rotation.z" || k == "transform.rotation") {
        out.transform = out.transform.rotated(v);
    } else if (k == "transform.scale") {
        out.transform = out.transform.scaled(v, v);
    } else if (k == "transform.translation.x") {
        out.transform = out.transform.translated(v, 0);
    } else if (k == "transform.translation.y") {
        out.transform = out.transform.translated(0, v);
    }
}

// Visits the views of the windows, hidden ones included, with a stack of raw pointers. fn must not
// add or remove views, since a pointer still on the stack could then be left dangling.
template <class F>
void eachShownView(const F& fn) {
    std::vector<View*> stack;
    for (auto& w : Window::windows()) stack.push_back(w.get());
    while (!stack.empty()) {
        View* v = stack.back();
        stack.pop_back();
        fn(*v);
        for (auto& s : v->subviews()) stack.push_back(s.get());
    }
}

}  // namespace

View::Presentation View::model() const {
    // Filled by position, so the order must follow the fields of Presentation.
    return {center_, boundsOrigin_, size_, transform_, alpha, backgroundColor};
}

// Finds what the block changed by comparing every view in the windows before and after it. A view
// that joins a window inside the block has no earlier state and simply appears as set.
void View::recordAnimations(double duration, double delay, unsigned options, const std::function<void()>& animations) {
    struct Before {
        std::weak_ptr<View> view;
        Presentation model;
        Presentation drawn;
    };
    std::vector<Before> before;
    // The model shows whether the block changed a view; the drawn values are where its movement
    // starts. If x is on its way from 0 to 100 and is drawn at 40 when a block sets it to 0, the
    // new movement runs from 40 to 0 without a jump.
    eachShownView([&](View& v) { before.push_back({v.weak_from_this(), v.model(), v.presentation()}); });
    animations();
    // The block has run by now, so a zero duration leaves its changes in place without animation.
    if (!(duration > 0)) return;
    // Held animations count their time from the hold, not from the clock.
    AnimationHold* hold = (options & AnimationOption::Repeat) ? nullptr : AnimationHold::capturing();
    const double begin = (hold ? 0 : Clock::now()) + std::max(0.0, delay);
    for (auto& b : before) {
        // The block may have destroyed a view, which is why weak references are kept.
        auto v = b.view.lock();
        if (!v) continue;
        const Presentation now = v->model();
        // Setting a value to what it already was starts nothing, and a movement already under way
        // goes on.
        if (now == b.model) continue;
        v->addInFlight({begin, duration, options, b.drawn, now, hold ? hold->clock() : nullptr, hold ? hold->clock() : nullptr});
        if (hold) hold->track(v);
    }
}

// For a view already set to its final values: it is drawn at the given state and moves to them
// from now, with no delay and no hold.
void View::animateFrom(const Presentation& drawn, double duration, unsigned options) {
    const Presentation now = model();
    if (!(duration > 0) || drawn == now) return;
    addInFlight({Clock::now(), duration, options, drawn, now, nullptr, nullptr});
}

void View::addInFlight(PropertyAnimation animation) {
    // Added at the end, so where two entries move the same property the newer one is applied last
    // and wins in presentation().
    inFlight_.push_back(std::move(animation));
    AnimatingViews::current().add(*this);
}

// Removes entries whose time is over, or whose end state has no value left in common with the
// view. Repeating and held entries do not end by time. An entry stays while one value matches,
// even one it does not move, so presentation() checks the properties separately: alpha set again
// drops out of the drawing while the entry remains.
void View::dropEndedAnimations(double now) const {
    if (inFlight_.empty()) return;
    const Presentation m = model();
    // A value set again since (without animation) is drawn as set.
    std::erase_if(inFlight_, [&](const PropertyAnimation& a) {
        const bool runs = !(a.options & AnimationOption::Repeat) && !a.held;
        return (runs && now >= a.begin + a.duration) ||
               !(a.to.center == m.center || a.to.size == m.size || a.to.boundsOrigin == m.boundsOrigin ||
                 a.to.transform == m.transform || a.to.alpha == m.alpha || a.to.backgroundColor == m.backgroundColor);
    });
}

bool View::hasAnimations() const {
    // Ended entries stay in the list until something asks, so they are dropped before counting.
    dropEndedAnimations(Clock::now());
    return !inFlight_.empty() || layer_.hasAnimations();
}

// True while a block is moving, resizing or transforming the view. A changing bounds origin does
// not count, nor do layer animations.
bool View::carriedWithoutTouches() const {
    if (inFlight_.empty()) return false;
    const double now = Clock::now();
    dropEndedAnimations(now);
    const Presentation m = model();
    // A hold is a finger's own gesture; a delayed block has not started; a
    // fade or a change of colour leaves the view where the finger finds it.
    return std::any_of(inFlight_.begin(), inFlight_.end(), [now, &m](const PropertyAnimation& a) {
        if (a.held || (a.options & AnimationOption::AllowUserInteraction) || now < a.begin) return false;
        return (a.from.center != a.to.center && m.center == a.to.center) ||
               (a.from.size != a.to.size && m.size == a.to.size) ||
               (a.from.transform != a.to.transform && m.transform == a.to.transform);
    });
}

View::Presentation View::presentation() const {
    // Nothing in flight: drawn as set.  Most views of a screen are, and the
    // painter asks every view it looks at, frame after frame.
    if (inFlight_.empty() && !layer_.hasAnimations()) return model();
    Presentation out = model();
    const double now = Clock::now();
    dropEndedAnimations(now);
    if (!inFlight_.empty()) {
        // A fixed copy to compare against, because out changes as entries are applied.
        const Presentation m = out;
        for (const auto& a : inFlight_) {
            // A held entry reads the hold's own time, so it stands still or moves back with that
            // value whatever the clock does.
            const double at = a.held ? *a.held : now;
            // Before begin the progress is 0, so a delayed change is drawn at its old value until
            // the delay is over. The division is sound because entries are added only with a
            // duration above zero.
            double p = at < a.begin ? 0 : (at - a.begin) / a.duration;
            if (a.options & AnimationOption::Repeat) {
                const double cycle = (a.options & AnimationOption::Autoreverse) ? 2 : 1;
                // With duration 0.5 and 0.8 seconds gone, p is 1.6: with Autoreverse it folds back
                // to 0.4, without it the second run stands at 0.6.
                p = std::fmod(std::max(0.0, p), cycle);
                if (p > 1) p = 2 - p;
            }
            // Eased after the fold, so the way back follows the same curve in reverse.
            p = eased(p, a.options);
            // Only what the block changed moves, and only while it still holds the block's value.
            if (a.from.center != a.to.center && m.center == a.to.center) out.center = mix(a.from.center, a.to.center, p);
            if (a.from.size != a.to.size && m.size == a.to.size) out.size = mix(a.from.size, a.to.size, p);
            if (a.from.boundsOrigin != a.to.boundsOrigin && m.boundsOrigin == a.to.boundsOrigin) {
                out.boundsOrigin = mix(a.from.boundsOrigin, a.to.boundsOrigin, p);
            }
            if (a.from.transform != a.to.transform && m.transform == a.to.transform) {
                out.transform = mix(a.from.transform, a.to.transform, p);
            }
            if (a.from.alpha != a.to.alpha && m.alpha == a.to.alpha) out.alpha = mix(a.from.alpha, a.to.alpha, p);
            if (a.from.backgroundColor != a.to.backgroundColor && m.backgroundColor == a.to.backgroundColor) {
                out.backgroundColor = mix(a.from.backgroundColor, a.to.backgroundColor, p);
            }
        }
    }
    // Applied after the block animations, so a running opacity or position animation replaces
    // their value, while a transform one builds on it.
    layer_.eachRunning(now, [&out](const LayerAnimation& animation, double elapsed) {
        if (auto p = layerProgress(animation, elapsed)) applyLayerAnimation(animation, *p, out);
    });
    return out;
}

// True during the first duration of a layer animation that has an outgoing part. anythingMoving()
// asks this separately because applyLayerAnimation does not put such a part into the presentation.
bool View::dissolving() const {
    if (!layer_.hasAnimations()) return false;
    bool fading = false;
    layer_.eachRunning(Clock::now(), [&fading](const LayerAnimation& animation, double elapsed) {
        // Keeps an earlier true, as later animations are still visited.
        fading = fading || (animation.outgoing && elapsed >= 0 && elapsed < animation.duration);
    });
    return fading;
}

// Goes through the registered views only, and skips those whose top window is not among the
// current ones. A view waiting out a delay counts as moving, since it is drawn at its old values
// while its model has the new ones.
bool View::anythingMoving() {
    const auto shown = Window::windows();
    for (View* v : AnimatingViews::current().views()) {
        const Window* top = v->windowAbove();
        const bool inShown = std::any_of(shown.begin(), shown.end(), [&](const auto& w) { return w.get() == top; });
        if (inShown && (!(v->presentation() == v->model()) || v->dissolving())) return true;
    }
    return false;
}

}  // namespace kit
