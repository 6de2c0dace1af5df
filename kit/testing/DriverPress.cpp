// A finger on part of a label's text, and a finger held long on a view.

#include <functional>
#include <vector>

#include "kit/foundation/Clock.h"
#include "kit/foundation/Text.h"
#include "kit/testing/Driver.h"
#include "kit/testing/ScreenScope.h"
#include "kit/testing/ScreenTree.h"
#include "kit/ui/Control.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Label.h"
#include "kit/ui/LiveTouch.h"
#include "kit/ui/TouchTracker.h"
#include "kit/ui/Window.h"

namespace kit::testing {

namespace {

bool takesTouches(const View& view) {
    for (const View* v = &view; v; v = v->superview().get()) {
        if (!v->userInteractionEnabled) return false;
    }
    return true;
}

// The nearest view from `hit` up that has a long press of its own.
const View* pressedBy(const std::shared_ptr<View>& hit) {
    for (auto v = hit; v; v = v->superview()) {
        for (const auto& g : v->gestureRecognizers()) {
            if (dynamic_cast<LongPressGestureRecognizer*>(g.get()) && g->enabled) return v.get();
        }
    }
    return nullptr;
}

}  // namespace

Point Driver::pressPoint(const View& view, const Rect& visible) const {
    // A person pressing a view presses a part of it that is its own: best
    // where nothing inside it answers a touch itself (a picture that opens
    // on a tap), at least where nothing inside it has a long press of its
    // own (a text offering to copy).
    const auto under = [&](Point at) -> std::shared_ptr<View> {
        auto hit = window_->hitTest(at);
        return hit && (hit.get() == &view || hit->isDescendantOf(&view)) ? hit : nullptr;
    };
    const auto plain = [&](Point at) {
        auto hit = under(at);
        if (!hit) return false;
        for (const View* v = hit.get(); v != &view; v = v->superview().get()) {
            if (!v->gestureRecognizers().empty() || dynamic_cast<const Control*>(v)) return false;
        }
        return true;
    };
    const auto reachesView = [&](Point at) {
        auto hit = under(at);
        if (!hit) return false;
        const View* pressed = pressedBy(hit);
        return !pressed || pressed == &view || view.isDescendantOf(pressed);
    };
    constexpr int kSteps = 8;
    std::vector<Point> points{visible.center()};
    for (int row = 0; row < kSteps; ++row) {
        for (int column = 0; column < kSteps; ++column) {
            points.push_back({visible.x + visible.width * (column + 0.5) / kSteps,
                              visible.y + visible.height * (row + 0.5) / kSteps});
        }
    }
    for (const auto& fits : {std::function<bool(Point)>(plain), std::function<bool(Point)>(reachesView)}) {
        for (Point at : points) {
            if (fits(at)) return at;
        }
    }
    return visible.center();
}

bool Driver::tapSubstring(const std::string& part) {
    if (part.empty()) return fail("tap on an empty piece of text");
    std::shared_ptr<Label> label;
    for (auto& v : findAll(Query::textContaining(part))) {
        if ((label = std::dynamic_pointer_cast<Label>(v))) break;
    }
    if (!label) return fail("no visible label shows \"" + part + "\"");
    if (!reachable(*label)) return false;
    // Something on top of the label (a pop-up's backdrop) takes the finger, as anywhere else.
    const ScreenScope scope(window_);
    if (auto rect = scope.visibleRect(*label)) {
        const Point at = textPoint(*label, *rect);
        if (auto hit = onTopOf(*label, at)) {
            return tapView(hit, scope, at) || fail("nothing answers a tap on " + ScreenTree::describe(*hit));
        }
    }
    if (!takesTouches(*label)) return fail("the label takes no touches: " + ScreenTree::describe(*label));
    const std::size_t at = label->text().find(part);
    if (!label->tapCharacter(kit::text::utf16Length(std::string_view(label->text()).substr(0, at)))) {
        return fail("nothing in the label answers a tap on \"" + part + "\"");
    }
    settle();
    return true;
}

bool Driver::longPress(const Query& q) {
    auto v = find(q);
    if (!v) return fail("nothing to press: no view matches");
    return longPress(v);
}

std::optional<Point> Driver::fingerPoint(const std::shared_ptr<View>& view) const {
    if (!view) {
        fail("a finger on no view");
        return std::nullopt;
    }
    if (!reachable(*view)) return std::nullopt;
    auto rect = ScreenScope(window_).visibleRect(*view);
    if (!rect) {
        fail("cannot see " + ScreenTree::describe(*view));
        return std::nullopt;
    }
    return pressPoint(*view, *rect);
}

bool Driver::fingerDown(Point inWindow) {
    if (finger_ && finger_->isDown()) return fail("a finger is already down");
    finger_ = std::make_unique<LiveTouch>(window_);
    fingerAt_ = inWindow;
    finger_->began(inWindow, Clock::now());
    settle();
    return true;
}

bool Driver::fingerMove(Point by) {
    if (!finger_ || !finger_->isDown()) return fail("no finger is down");
    // A finger's move takes a moment: what follows it sees a speed.
    advance(kFingerStepSeconds);
    fingerAt_ = {fingerAt_.x + by.x, fingerAt_.y + by.y};
    finger_->moved(fingerAt_, Clock::now());
    settle();
    return true;
}

bool Driver::fingerLift() {
    if (!finger_ || !finger_->isDown()) return fail("no finger is down");
    finger_->ended(fingerAt_, Clock::now());
    finger_.reset();
    settle();
    return true;
}

bool Driver::dragFingerAt(Point inWindow, Point translation, int steps) {
    if (steps < 1) return fail("a drag takes at least one move");
    if (!fingerDown(inWindow)) return false;
    for (int i = 0; i < steps; ++i) fingerMove({translation.x / steps, translation.y / steps});
    return fingerLift();
}

bool Driver::dragFinger(const std::shared_ptr<View>& view, Point translation, int steps) {
    auto at = fingerPoint(view);
    return at && dragFingerAt(*at, translation, steps);
}

bool Driver::longPress(const std::shared_ptr<View>& view) {
    // The finger goes down, stays still for the press's time on the clock, and lifts.
    auto found = fingerPoint(view);
    if (!found) return false;
    const Point at = *found;
    LiveTouch finger(window_);
    finger.began(at, Clock::now());
    advance(TouchTracker::kLongPressSeconds);
    const bool pressed = finger.held(Clock::now());
    finger.ended(at, Clock::now());
    settle();
    return pressed || fail("nothing answers a long press on " + ScreenTree::describe(*view));
}

}  // namespace kit::testing
