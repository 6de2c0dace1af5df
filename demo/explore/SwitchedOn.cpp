/*
 * Finds what a tap switched on by comparing views noted before it with their state after it.
 * offInSight and hiddenHolders run before the tap, and their results go to since and shownSince
 * afterwards. No state is kept here between the calls.
 */
#include "demo/explore/SwitchedOn.h"

#include <functional>

#include "kit/testing/Driver.h"
#include "kit/ui/Control.h"

namespace client::explore {

namespace {

using Placed = std::vector<std::pair<std::shared_ptr<kit::View>, kit::Rect>>;

bool off(kit::View& v) {
    auto* c = dynamic_cast<kit::Control*>(&v);
    return c && !c->isEnabled();
}

// Searches below v at any depth; a gesture on v itself does not count.
bool holdsTaps(const kit::View& v) {
    for (const auto& sub : v.subviews()) {
        if (dynamic_cast<const kit::Control*>(sub.get()) || !sub->gestureRecognizers().empty() || holdsTaps(*sub)) return true;
    }
    return false;
}

// Weak, so that the list keeps no view alive through the tap.
std::vector<std::weak_ptr<kit::View>> held(const std::vector<std::shared_ptr<kit::View>>& views) {
    return {views.begin(), views.end()};
}

// Of the views once found, those still there that pass, where each stands.
Placed stillThere(const std::vector<std::weak_ptr<kit::View>>& views,
                  const std::function<bool(const std::shared_ptr<kit::View>&)>& passes) {
    Placed out;
    for (const auto& w : views) {
        // A view destroyed since then drops out; the frame is read now, so one that moved gets its
        // new place.
        if (auto v = w.lock(); v && passes(v)) out.emplace_back(v, v->frameInWindow());
    }
    return out;
}

}  // namespace

std::vector<std::weak_ptr<kit::View>> SwitchedOn::hiddenHolders(const kit::testing::Driver& driver) {
    return held(driver.findIf([](kit::View& v) { return v.hidden && holdsTaps(v); }, true));
}

Placed SwitchedOn::shownSince(const kit::testing::Driver& driver, const std::vector<std::weak_ptr<kit::View>>& hidden) {
    // A view no longer hidden itself may still be out of sight, so both are asked.
    return stillThere(hidden, [&](const auto& v) { return !v->hidden && driver.canSee(*v); });
}

std::vector<std::weak_ptr<kit::View>> SwitchedOn::offInSight(const kit::testing::Driver& driver) {
    return held(driver.findIf(off));
}

Placed SwitchedOn::since(const kit::testing::Driver& driver, const std::vector<std::weak_ptr<kit::View>>& before) {
    return stillThere(before, [&](const auto& v) {
        // Being enabled is not enough: the control must also take touches, be in sight and have a
        // point for the finger.
        return !off(*v) && v->userInteractionEnabled && driver.canSee(*v) && driver.fingerPoint(v);
    });
}

}  // namespace client::explore
