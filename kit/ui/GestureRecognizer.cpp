/*
 * Turns a simulated or live touch into state changes and runs the registered targets at each
 * reported stage. Each way in goes through canBegin, which checks the view, stores the touch in
 * window coordinates and asks the delegate; setState then records each stage and calls the
 * targets. fireAt may hold recognition back on the main run loop, while drag, press and pinch step
 * through their stages at once. A pan held by press stays open to moveBy until lift ends it.
 */
#include "kit/ui/GestureRecognizer.h"

#include <algorithm>
#include <utility>

#include "kit/foundation/RunLoop.h"
#include "kit/ui/View.h"

namespace kit {

GestureRecognizer::GestureRecognizer(Action action) { addTarget(static_cast<const void*>(nullptr), std::move(action)); }

GestureRecognizer::~GestureRecognizer() = default;

void GestureRecognizer::addTarget(const void* owner, Action action) {
    addTargetImpl(owner, {}, false, std::move(action));
}

void GestureRecognizer::addTargetImpl(const void* owner, std::weak_ptr<const void> guard, bool guarded,
                                      Action action) {
    if (action) targets_.push_back({owner, std::move(guard), guarded, std::move(action)});
}

// A null owner clears the whole list; the constructor's action is stored under a null owner, so
// only that call removes it.
void GestureRecognizer::removeTarget(const void* owner) {
    targets_.erase(std::remove_if(targets_.begin(), targets_.end(),
                                  [&](const Target& t) { return !owner || t.owner == owner; }),
                   targets_.end());
}

std::shared_ptr<View> GestureRecognizer::viewPtr() const {
    return view_ ? view_->weak_from_this().lock() : nullptr;
}

Point GestureRecognizer::locationInView(const View* view) const {
    if (!view) return location_;
    return view->convertPointFrom(location_, nullptr);
}

// The state and location are set before the delegate is asked, so it can read both from the
// recognizer; they stay changed if it refuses.
bool GestureRecognizer::canBegin(Point p) {
    if (!enabled || !view_ || !view_->isVisible() || !view_->userInteractionEnabled) return false;
    state_ = State::Possible;
    location_ = view_->convertPoint(p, nullptr);
    if (auto d = delegate.lock()) {
        auto hit = view_->hitTest(p);
        if (!d->shouldReceiveTouch(*this, hit ? hit.get() : view_)) return false;
        if (!d->shouldBegin(*this)) return false;
    }
    return true;
}

// Possible, Failed and Cancelled are stored without running targets. An Ended is counted before
// they run, which is what a waiting fireAt compares.
void GestureRecognizer::setState(State s) {
    state_ = s;
    if (s == State::Ended) ++recognitions_;
    if (s != State::Began && s != State::Changed && s != State::Ended) return;
    // A target may release the last reference to this recognizer or edit its target list, so the
    // loop holds a reference and walks a copy.
    auto keep = weak_from_this().lock();
    auto targets = targets_;
    for (auto& t : targets) {
        if (t.guarded && t.guard.expired()) continue;
        t.action(*this);
    }
}

bool GestureRecognizer::fire() { return view_ && fireAt(view_->bounds().center()); }

// True means the touch was accepted; with a wait pending, it may still end as Failed.
bool GestureRecognizer::fireAt(Point p) {
    if (!canBegin(p)) return false;
    // The others' counts now: any that grows before the wait ends recognized.
    std::vector<std::pair<std::weak_ptr<GestureRecognizer>, unsigned>> waits;
    for (auto& w : mustFail_) {
        auto other = w.lock();
        if (other && other->enabled && other->view_) waits.emplace_back(other, other->recognitions_);
    }
    std::weak_ptr<GestureRecognizer> self = weak_from_this();
    // The delayed check holds only a weak reference, so a recognizer without a shared owner
    // recognizes at once.
    if (waits.empty() || self.expired()) {
        recognize();
        return true;
    }
    RunLoop::main().schedule(failureWait, [self, waits] {
        auto me = self.lock();
        if (!me || !me->view_) return;
        for (auto& [w, count] : waits) {
            auto other = w.lock();
            if (other && other->recognitions_ != count) {
                me->state_ = State::Failed;
                return;
            }
        }
        me->recognize();
    });
    return true;
}

void LongPressGestureRecognizer::recognize() {
    setState(State::Began);
    setState(State::Ended);
}

void PanGestureRecognizer::recognize() {
    translation_ = {};
    velocity_ = {};
    setState(State::Began);
    setState(State::Ended);
}

bool PanGestureRecognizer::drag(Point start, Point translation, int steps, double seconds) {
    steps = std::max(1, steps);
    // A pan is asked whether to begin once the finger has moved its first bit.
    translation_ = {translation.x / steps, translation.y / steps};
    velocity_ = {};
    if (!canBegin(start)) return false;
    // Cleared because the loop adds the first move itself: 40 points in 4 steps report 10, 20, 30,
    // 40.
    translation_ = {};
    Point origin = location_;
    setState(State::Began);
    for (int i = 1; i <= steps; ++i) {
        // Each move adds to what the targets left (they may reset it to zero).
        translation_ = translation_ + Point{translation.x / steps, translation.y / steps};
        // Computed from the origin, so targets resetting the translation don't shift the touch.
        location_ = origin + Point{translation.x * i / steps, translation.y * i / steps};
        if (seconds > 0) velocity_ = {translation.x / seconds, translation.y / seconds};
        setState(State::Changed);
    }
    setState(State::Ended);
    return true;
}

bool PanGestureRecognizer::press(Point start, Point firstMove) {
    translation_ = firstMove;
    velocity_ = {};
    if (!canBegin(start)) return false;
    translation_ = {};
    // Set before Began, since moveBy and lift do nothing unless held.
    held_ = true;
    setState(State::Began);
    moveBy(firstMove);
    return true;
}

void PanGestureRecognizer::moveBy(Point delta) {
    if (!held_) return;
    translation_ = translation_ + delta;
    location_ = location_ + delta;
    setState(State::Changed);
}

void PanGestureRecognizer::lift(Point velocity) {
    // Cleared before Ended runs, so a repeated lift does nothing.
    if (!std::exchange(held_, false)) return;
    velocity_ = velocity;
    setState(State::Ended);
}

bool PinchGestureRecognizer::pinch(double toScale) {
    if (!view() || !canBegin(view()->bounds().center())) return false;
    scale = 1;
    setState(State::Began);
    scale = toScale;
    setState(State::Changed);
    setState(State::Ended);
    return true;
}

}  // namespace kit
