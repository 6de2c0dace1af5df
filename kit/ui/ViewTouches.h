#pragma once
// What a finger's whole gestures do to the views of a window: a tap goes
// through hit testing to what answers it (TapDispatch); a long press reaches
// the nearest long-press recognizer; a drag's rows turn the wheel of a picker;
// a wheel scrolls the scroll view under the pointer.  No long press and no
// wheel acts while the screen changes.  A finger as it moves is LiveTouch's.
// Headless.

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
    bool longPress(Point at);
    // A drag from `start` on a picker (or date picker) turns the wheel under
    // it by the rows the finger passed; false when it started on neither.
    bool turnWheel(Point start, Point translation);
    // The same for a finger that stayed down: it keeps the view it landed
    // on, wherever the views under it have moved since (nothing when that
    // view has left the window).
    bool tapOn(const std::shared_ptr<View>& landed, Point at);
    bool longPressOn(const std::shared_ptr<View>& landed, Point at);
    bool turnWheelOf(const std::shared_ptr<View>& landed, Point start, Point translation);
    // Wheel notches: positive y scrolls the content up (towards the top).
    bool wheel(Point at, Point notches);

    // The scroll view a drag from `at` in this direction would move.
    std::shared_ptr<ScrollView> scrollViewAt(Point at, Point direction) const;
    // What a touch at the point hits (never the window itself).
    std::shared_ptr<View> viewAt(Point at) const;
    // The picker or date picker a touch at the point lands on.
    std::shared_ptr<View> pickerAt(Point at) const { return pickerOf(viewAt(at)); }
    // The picker or date picker holding the view a touch landed on.
    std::shared_ptr<View> pickerOf(std::shared_ptr<View> landed) const;

    // Whether a finger moving this way moves the scroll view's content.
    static bool scrollsAlong(const ScrollView& s, Point direction);

    // The coast of a flick at this speed, as the scroll view's deceleration
    // gives it, and how long it takes.
    static Point coastFor(Point velocity, double decelerationRate, double& seconds);

private:
    std::shared_ptr<Window> window_;
};

}  // namespace kit
