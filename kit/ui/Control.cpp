/*
 * Keeps a control's state flags and tracks one touch, turning its steps into events for the
 * registered targets. The touch methods update the flags and highlight before they send, so
 * actions see the new state. Those that send also hold a shared reference to the control, because
 * an action may release the last one elsewhere.
 */
#include "kit/ui/Control.h"

#include <algorithm>

namespace kit {

void Control::setEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    stateChanged();
}

void Control::setSelected(bool s) {
    if (selected_ == s) return;
    selected_ = s;
    stateChanged();
}

void Control::setHighlighted(bool h) {
    if (highlighted_ == h) return;
    highlighted_ = h;
    stateChanged();
}

unsigned Control::state() const {
    // The bits combine: highlighted and selected together give 1 | 4 = 5.
    unsigned s = ControlState::Normal;
    if (highlighted_) s |= ControlState::Highlighted;
    if (!enabled_) s |= ControlState::Disabled;
    if (selected_) s |= ControlState::Selected;
    return s;
}

void Control::add(Target t) {
    // Drops an empty action, which would throw when called, and a target with no events, which
    // could never run.
    if (t.action && t.events) targets_.push_back(std::move(t));
}

void Control::addTarget(const void* owner, unsigned events, Action action) {
    // The bare pointer is only compared, never followed, and nothing guards it: such a target
    // stays until removeTarget().
    add({owner, {}, false, events, std::move(action)});
}

void Control::addTarget(const void* owner, unsigned events, PlainAction action) {
    add({owner, {}, false, events, wrap(std::move(action))});
}

void Control::removeTarget(const void* owner, unsigned events) {
    for (auto& t : targets_) {
        // Clears just the given bits, so a target registered for touch down and touch up can lose
        // one and keep the other; it is erased once no bits are left.
        if (!owner || t.owner == owner) t.events &= ~events;
    }
    targets_.erase(std::remove_if(targets_.begin(), targets_.end(), [](const Target& t) { return t.events == 0; }),
                   targets_.end());
}

std::size_t Control::actionCount(unsigned events) const {
    return std::size_t(std::count_if(targets_.begin(), targets_.end(), [&](const Target& t) {
        return (t.events & events) && !(t.guarded && t.guard.expired());
    }));
}

void Control::sendActions(unsigned events) {
    auto keep = weak_from_this().lock();
    // Working on the copy, a target removed by an earlier action still runs in this pass, and one
    // added waits for the next send.
    auto targets = targets_;  // actions may add or remove targets
    for (auto& t : targets) {
        if (!(t.events & events)) continue;
        // Checked right before each call, so an owner destroyed by an earlier action is skipped.
        if (t.guarded && t.guard.expired()) continue;
        t.action(*this);
    }
}

bool Control::userTap() {
    auto keep = weak_from_this().lock();
    // With a finger already down, touch down was sent before and is not repeated.
    if (!touched_ && !touchBegan()) return false;
    touchEnded(true);
    return true;
}

bool Control::touchBegan() {
    if (!enabled_ || !userInteractionEnabled || !isVisible()) return false;
    auto keep = weak_from_this().lock();
    touched_ = touchInside_ = true;
    setHighlighted(true);
    sendActions(ControlEvent::TouchDown);
    return true;
}

void Control::touchMoved(bool inside) {
    if (!touched_) return;
    auto keep = weak_from_this().lock();
    // Crossing the edge sends two events: leaving gives drag exit, then drag outside.
    if (inside != touchInside_) {
        touchInside_ = inside;
        setHighlighted(inside);
        sendActions(inside ? ControlEvent::TouchDragEnter : ControlEvent::TouchDragExit);
    }
    sendActions(inside ? ControlEvent::TouchDragInside : ControlEvent::TouchDragOutside);
}

void Control::touchEnded(bool inside) {
    if (!touched_) return;
    auto keep = weak_from_this().lock();
    // Cleared before the actions run, so a nested call to touchEnded() does nothing.
    touched_ = false;
    setHighlighted(false);
    sendActions(inside ? ControlEvent::TouchUpInside : ControlEvent::TouchUpOutside);
}

void Control::touchCancelled() {
    if (!touched_) return;
    auto keep = weak_from_this().lock();
    touched_ = false;
    setHighlighted(false);
    sendActions(ControlEvent::TouchCancel);
}

void Control::touchReleased() {
    touched_ = false;
    setHighlighted(false);
}

}  // namespace kit
