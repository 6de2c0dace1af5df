/*
 * Follows one touch from press to lift or cancel, adding a timed position for each move. Once the
 * finger strays beyond the slop the touch stays a drag, even if it comes back, and can no longer
 * become a long press. Old samples are dropped as new ones arrive, since they serve only the lift
 * speed.
 */
#include "kit/ui/TouchTracker.h"

#include <cmath>

namespace kit {

namespace {
// The speed of a lift is read over this much of the end of the drag.
constexpr double kVelocityWindow = 0.1;
}  // namespace

void TouchTracker::press(Point at, double time) {
    down_ = true;
    dragging_ = false;
    longPressed_ = false;
    start_ = last_ = at;
    pressTime_ = time;
    samples_.clear();
    samples_.push_back({at, time});
}

void TouchTracker::move(Point at, double time) {
    if (!down_) return;
    last_ = at;
    if (!dragging_ && std::hypot(at.x - start_.x, at.y - start_.y) > kSlop) dragging_ = true;
    samples_.push_back({at, time});
    while (samples_.size() > 2 && time - samples_.front().time > kVelocityWindow) samples_.pop_front();
}

Point TouchTracker::velocity() const {
    if (samples_.size() < 2) return {0, 0};
    const auto& a = samples_.front();
    const auto& b = samples_.back();
    const double dt = b.time - a.time;
    // Samples sharing one time would divide by zero.
    if (dt <= 0) return {0, 0};
    return {(b.at.x - a.at.x) / dt, (b.at.y - a.at.y) / dt};
}

std::optional<TouchGesture> TouchTracker::release(Point at, double time) {
    if (!down_) return std::nullopt;
    // Must precede move(), which adds the lift as the newest sample and would make this gap zero.
    // Last move at 1.00, lift at 1.15: the 0.15 gap leaves the drag no speed.
    const bool stalled = time - samples_.back().time > kVelocityWindow;
    move(at, time);
    down_ = false;
    TouchGesture g;
    g.start = start_;
    if (dragging_) {
        g.kind = TouchGesture::Kind::Drag;
        g.translation = translation();
        // A finger that stopped before lifting throws nothing.
        g.velocity = stalled ? Point{0, 0} : velocity();
    }
    dragging_ = false;
    return g;
}

std::optional<TouchGesture> TouchTracker::held(double time) {
    if (!down_ || dragging_ || longPressed_ || time - pressTime_ < kLongPressSeconds) return std::nullopt;
    longPressed_ = true;
    TouchGesture g;
    g.kind = TouchGesture::Kind::LongPress;
    g.start = start_;
    return g;
}

void TouchTracker::cancel() {
    down_ = dragging_ = longPressed_ = false;
    samples_.clear();
}

}  // namespace kit
