#pragma once
// Turns a pointer held down, moved and let go into what a finger did: a
// tap, a long press (reported while still held), or a drag with the speed
// it had when it lifted.  Headless; times are in seconds on any clock.

#include <deque>
#include <optional>

#include "kit/ui/Geometry.h"

namespace kit {

struct TouchGesture {
    enum class Kind { Tap, LongPress, Drag };
    Kind kind = Kind::Tap;
    Point start;
    // Finger movement from the start (drags).
    Point translation;
    // Points per second over the last moments before the lift (drags).
    Point velocity;
};

class TouchTracker {
public:
    // How far a finger may wander and still tap, in points.
    static constexpr double kSlop = 8;
    static constexpr double kLongPressSeconds = 0.5;

    void press(Point at, double time);
    void move(Point at, double time);
    // What the touch was; nothing when no press was down.
    std::optional<TouchGesture> release(Point at, double time);
    // A press held still long enough is reported as a long press, once
    // (whoever hears it decides whether it takes the touch).
    std::optional<TouchGesture> held(double time);
    // The touch went away without a lift (the window lost the pointer).
    void cancel();

    bool isDown() const { return down_; }
    bool isDragging() const { return dragging_; }
    Point start() const { return start_; }
    Point translation() const { return {last_.x - start_.x, last_.y - start_.y}; }

private:
    Point velocity() const;

    bool down_ = false;
    bool dragging_ = false;
    bool longPressed_ = false;
    Point start_;
    Point last_;
    double pressTime_ = 0;
    struct Sample {
        Point at;
        double time;
    };
    std::deque<Sample> samples_;
};

}  // namespace kit
