#pragma once
// A finger's tap delivered to views as the platform does it: the touch lands
// on the view under it (views that take no touches pass it up), then goes up
// the ancestors to the first that answers: a control (its own tap gesture,
// else its touch-up-inside), editable text (the caret goes to the character
// under the finger), a tap gesture, or the row of a table or collection.  A
// recognizer above that does not cancel touches in view shares the tap and
// acts first, whatever answers it (a control of any kind, a field, a row): a
// screen-wide tap that ends editing sees every tap.
// No touch acts while a screen is pushed, popped, presented or dismissed, as
// on the platform: the screen leaving is gone from under the finger, and a
// second quick tap would land on whatever it uncovers.
// Headless: the one way in for the testing driver, the demo and the desktop
// window alike.

#include <memory>

#include "kit/ui/Geometry.h"

namespace kit {

class Control;
class View;
class Window;

class TapDispatch {
public:
    // Whether a screen change is under way, so that no touch acts: every
    // way a finger comes in (a tap, a double tap, a finger going down, a
    // long press, a wheel) asks this.
    static bool screenChanging();
    // The view a touch on `view` lands on: views that take no touches (or
    // that an animation carries without allowing them) hand it to the
    // ancestor above the highest of them.
    static std::shared_ptr<View> touchedView(const std::shared_ptr<View>& view);
    // Whether an animation carries the view, or a view holding it, without
    // allowing touches: no finger reaches it then, whichever way it comes.
    static bool carriedAway(const View& view);
    // A tap at a point of the window on `view`, going up no further than
    // `top` (exclusive).  True when something answered.
    static bool tap(const std::shared_ptr<View>& view, Point inWindow, const View* top);
    // A tap on whatever a touch at the point hits (the window itself answers nothing).
    static bool tapAt(Window& window, Point inWindow);
    // The control a finger landing on `view` holds: the nearest enabled one
    // going up, unless something before it answers a tap itself (a tap
    // gesture, editable text, a row).  Null when there is none.
    static std::shared_ptr<Control> heldControl(const std::shared_ptr<View>& view, const View* top);
    // The view that answers a tap landing on `view` as a whole, below `top`:
    // a control, or a view with a tap recognizer of its own.  Null when
    // editable text or a row answers first, or nothing does.
    static std::shared_ptr<View> wholeTaker(const std::shared_ptr<View>& view, const View* top);
    // Two quick taps: the double-tap recognizer of the touched view or its
    // nearest ancestor that has one, below `top`.
    static bool doubleTap(const std::shared_ptr<View>& view, Point inWindow, const View* top);
};

}  // namespace kit
