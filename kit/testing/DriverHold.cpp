// A finger held down on a control: the touch events between a touch down and
// its lift, which a tap runs all at once.

#include "kit/testing/Driver.h"
#include "kit/testing/ScreenTree.h"
#include "kit/ui/Control.h"
#include "kit/ui/Window.h"

namespace kit::testing {

// Looks the view up and hands it on; the overload below does the checks, so both ways in keep the
// same rules.
bool Driver::touchDown(const Query& q) {
    auto v = find(q);
    if (!v) return fail("nothing to hold: no view matches");
    return touchDown(v);
}

// The touch goes to the nearest Control at or above the view, so holding a label inside a button
// holds the button. held_ is set after touchBegan() accepts, so a refused touch leaves no finger
// down.
bool Driver::touchDown(const std::shared_ptr<View>& view) {
    if (!view) return fail("touch down on no view");
    // held_ is weak: once the held control is destroyed it locks to null, and a new touch may
    // begin.
    if (held_.lock()) return fail("a finger is already down");
    if (!reachable(*view)) return false;
    std::shared_ptr<View> v = view;
    while (v && !dynamic_cast<Control*>(v.get())) v = v->superview();
    auto* control = v ? dynamic_cast<Control*>(v.get()) : nullptr;
    if (!control || !control->isEnabled() || !control->userInteractionEnabled) {
        return fail("no enabled control to hold at " + ScreenTree::describe(*view));
    }
    // The same phases a finger on the window goes through (LiveTouch).
    if (!control->touchBegan()) return fail("no enabled control to hold at " + ScreenTree::describe(*view));
    held_ = v;
    settle();
    return true;
}

namespace {

// Null when the control is gone or no longer counts itself touched, so the methods below fail
// instead of sending it a stray phase.
std::shared_ptr<Control> heldControl(const std::weak_ptr<View>& held) {
    auto control = std::dynamic_pointer_cast<Control>(held.lock());
    return control && control->isTouched() ? control : nullptr;
}

}  // namespace

bool Driver::dragOutside() {
    auto control = heldControl(held_);
    if (!control) return fail("no finger is down");
    control->touchMoved(false);
    settle();
    return true;
}

bool Driver::dragInside() {
    auto control = heldControl(held_);
    if (!control) return fail("no finger is down");
    control->touchMoved(true);
    settle();
    return true;
}

bool Driver::lift() {
    auto control = heldControl(held_);
    // Let go before the check, so that even a failed lift frees touchDown() for the next finger.
    held_.reset();
    if (!control) return fail("no finger is down");
    control->touchEnded(control->isTouchInside());
    settle();
    return true;
}

bool Driver::cancelTouch() {
    auto control = heldControl(held_);
    held_.reset();
    if (!control) return fail("no finger is down");
    control->touchCancelled();
    settle();
    return true;
}

}  // namespace kit::testing
