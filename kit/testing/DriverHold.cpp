// A finger held down on a control: the touch events between a touch down and
// its lift, which a tap runs all at once.

#include "kit/testing/Driver.h"
#include "kit/testing/ScreenTree.h"
#include "kit/ui/Control.h"
#include "kit/ui/Window.h"

namespace kit::testing {

bool Driver::touchDown(const Query& q) {
    auto v = find(q);
    if (!v) return fail("nothing to hold: no view matches");
    return touchDown(v);
}

bool Driver::touchDown(const std::shared_ptr<View>& view) {
    if (!view) return fail("touch down on no view");
    if (held_.lock()) return fail("a finger is already down");
    if (!reachable(*view)) return false;
    std::shared_ptr<View> v = view;
    while (v && !dynamic_cast<Control*>(v.get())) v = v->superview();
    auto* control = v ? dynamic_cast<Control*>(v.get()) : nullptr;
    if (!control || !control->isEnabled() || !control->userInteractionEnabled) {
        return fail("no enabled control to hold at " + ScreenTree::describe(*view));
    }
    held_ = v;
    heldInside_ = true;
    control->setHighlighted(true);
    control->sendActions(ControlEvent::TouchDown);
    settle();
    return true;
}

bool Driver::dragOutside() {
    auto v = held_.lock();
    if (!v) return fail("no finger is down");
    auto& control = dynamic_cast<Control&>(*v);
    if (heldInside_) {
        heldInside_ = false;
        control.setHighlighted(false);
        control.sendActions(ControlEvent::TouchDragExit);
    }
    control.sendActions(ControlEvent::TouchDragOutside);
    settle();
    return true;
}

bool Driver::dragInside() {
    auto v = held_.lock();
    if (!v) return fail("no finger is down");
    auto& control = dynamic_cast<Control&>(*v);
    if (!heldInside_) {
        heldInside_ = true;
        control.setHighlighted(true);
        control.sendActions(ControlEvent::TouchDragEnter);
    }
    control.sendActions(ControlEvent::TouchDragInside);
    settle();
    return true;
}

bool Driver::lift() {
    auto v = held_.lock();
    held_.reset();
    if (!v) return fail("no finger is down");
    auto& control = dynamic_cast<Control&>(*v);
    control.setHighlighted(false);
    control.sendActions(heldInside_ ? ControlEvent::TouchUpInside : ControlEvent::TouchUpOutside);
    settle();
    return true;
}

bool Driver::cancelTouch() {
    auto v = held_.lock();
    held_.reset();
    if (!v) return fail("no finger is down");
    auto& control = dynamic_cast<Control&>(*v);
    control.setHighlighted(false);
    control.sendActions(ControlEvent::TouchCancel);
    settle();
    return true;
}

}  // namespace kit::testing
