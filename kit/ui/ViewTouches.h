#pragma once
// What a finger does to the views of a window: a tap goes through hit
// testing to what answers it (TapDispatch); a drag on a slider moves its
// thumb, one on a picker turns the wheel under it; else it moves the scroll view
// under it (following the finger live, then handed to the scroll view as one
// drag or flick with its own deceleration, so its delegates see it whole),
// or else a pan recognizer; a long press reaches the nearest long-press
// recognizer; a wheel scrolls the scroll view under the pointer.  Headless.

#include <memory>

#include "kit/ui/Geometry.h"

namespace kit {

class ScrollView;
class View;
class Window;

class ViewTouches {
public:
    explicit ViewTouches(std::shared_ptr<Window> window) : window_(std::move(window)) {}

    // A tap at a point of the window; true when something answered.
    bool tap(Point at);
    // A drag that left the tap slop at `start`, now `translation` away.
    void dragMoved(Point start, Point translation);
    // The finger lifted with this speed (points per second).
    bool dragEnded(Point start, Point translation, Point velocity);
    bool longPress(Point at);
    // Wheel notches: positive y scrolls the content up (towards the top).
    bool wheel(Point at, Point notches);

    // The scroll view a drag from `at` in this direction would move.
    std::shared_ptr<ScrollView> scrollViewAt(Point at, Point direction) const;

    // The coast of a flick at this speed, as the scroll view's deceleration
    // gives it, and how long it takes.
    static Point coastFor(Point velocity, double decelerationRate, double& seconds);

private:
    std::shared_ptr<View> viewAt(Point at) const;
    // A drag that starts on a slider moves its thumb, one on a picker turns
    // the wheel under it; false when it started on neither.
    bool dragControl(Point start, Point translation, bool ended);

    std::shared_ptr<Window> window_;
    // The scroll view following the current drag and where it started.
    std::weak_ptr<ScrollView> following_;
    Point followStart_;
    bool followingValid_ = false;
};

}  // namespace kit
