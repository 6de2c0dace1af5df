#pragma once
// One finger on a window as it happens: down, moves, lift or cancel, each
// delivered the moment it comes.  The control under the finger is held from
// the start (highlighted, touch down; drag exit and enter as the finger
// leaves and comes back; touch up inside or outside at the lift).  Once the
// finger leaves the tap slop the first that takes the drag has it: a
// slider's thumb follows it; a picker's wheel turns by it at the lift; else
// the deepest view under the finger that takes it, its own pans before its
// scrolling: a pan recognizer runs began, changed, ended with it, or a scroll
// view's content follows it (past the edges with resistance, so refresh
// headers see the pull) and settles or coasts at the lift.  A scroll view or pan that
// takes the drag cancels the control's touch.  A still finger held long
// enough reaches the nearest long-press recognizer, which then has the touch.
// A lift inside the slop is a tap (TapDispatch).  All of these go to the
// view the finger landed on, as hit testing found it then.  A finger that
// lands while the screen changes is ignored until it lifts, and a tap then
// acts nowhere (TapDispatch::screenChanging).  Headless; times are seconds
// on any one clock.

#include <memory>

#include "kit/ui/Geometry.h"
#include "kit/ui/TouchTracker.h"
#include "kit/ui/ViewTouches.h"

namespace kit {

class Control;
class PanGestureRecognizer;
class ScrollView;
class View;
class Window;

class LiveTouch {
public:
    // Below this speed (points per second) a lift off a scroll view throws nothing.
    static constexpr double kFlingSpeed = 250;

    explicit LiveTouch(std::shared_ptr<Window> window) : window_(window), views_(std::move(window)) {}

    void began(Point at, double time);
    void moved(Point at, double time);
    void ended(Point at, double time);
    // The system took the touch away: the control hears touch cancel, a
    // dragged scroll view settles where it is, a pan ends.
    void cancelled();
    // Called as time passes with the finger down: true when a long press was
    // recognised just now.
    bool held(double time);

    bool isDown() const { return tracker_.isDown(); }
    bool isDragging() const { return tracker_.isDragging(); }

private:
    enum class Taker { Undecided, Slider, Picker, Scroll, Pan, Control, LongPress, Nobody };
    // The first that takes the drag now leaving the slop.
    void takeDrag(Point translation);
    // A pan of `v` that begins with this drag.
    bool takePan(View& v, Point translation);
    // Hands the finger's place to whoever has the touch.
    void follow(Point at);
    bool insideControl(Point at) const;
    // Lets go of a held control no longer on the window.
    void dropGone();
    void reset();

    std::shared_ptr<Window> window_;
    ViewTouches views_;
    TouchTracker tracker_;
    Taker taker_ = Taker::Undecided;
    // The view the finger landed on: the touch stays its own, wherever the
    // views under the finger move while it is down (a sheet sliding in
    // under a finger that landed beside it takes none of it).
    std::weak_ptr<View> landed_;
    std::weak_ptr<Control> control_;
    std::weak_ptr<ScrollView> scroll_;
    std::weak_ptr<PanGestureRecognizer> pan_;
    // The pan's translation delivered so far.
    Point panned_;
};

}  // namespace kit
