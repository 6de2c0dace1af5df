/*
 * Plays a finger that starts at the left edge of the screen, either as one whole drag or as a
 * hold, moves and a lift. Both ways of starting offer the touch to one candidate recognizer after
 * another until one begins. The held form keeps that recognizer in heldPan_, which the later moves
 * and the lift depend on.
 */
#include <memory>

#include "kit/foundation/Screen.h"
#include "kit/testing/Driver.h"
#include "kit/ui/ScreenEdgePanGestureRecognizer.h"
#include "kit/ui/View.h"

namespace kit::testing {

namespace {

// Each left edge pan of a view the driver can see, the top-most first,
// until `act` begins one.
template <class Act>
bool eachLeftEdgePan(Driver& driver, const Act& act) {
    auto holders = driver.findIf([](View& v) {
        for (const auto& g : v.gestureRecognizers()) {
            if (dynamic_cast<ScreenEdgePanGestureRecognizer*>(g.get())) return true;
        }
        return false;
    });
    const Point start{ScreenEdgePanGestureRecognizer::edgeWidth / 4, Screen::main().height / 2};
    for (auto it = holders.rbegin(); it != holders.rend(); ++it) {
        if (!driver.canTouch(**it)) continue;
        for (const auto& g : (*it)->gestureRecognizers()) {
            auto edge = std::dynamic_pointer_cast<ScreenEdgePanGestureRecognizer>(g);
            // edges is tested as a bit mask, so a recognizer that also takes other edges still
            // counts.
            if (!edge || !edge->enabled || !(edge->edges & ScreenEdgePanGestureRecognizer::Left)) continue;
            if (act(edge, (*it)->convertPointFrom(start, nullptr))) return true;
        }
    }
    return false;
}

}  // namespace

bool Driver::edgePan(double distance, int steps) {
    const bool ok = eachLeftEdgePan(*this, [&](const std::shared_ptr<ScreenEdgePanGestureRecognizer>& edge, Point at) {
        const bool began = edge->dragFromEdge(at, {distance, 0}, steps);
        settle();
        return began;
    });
    return ok || fail("no edge pan on the screen");
}

bool Driver::edgePanHold(double distance) {
    const bool ok = eachLeftEdgePan(*this, [&](const std::shared_ptr<ScreenEdgePanGestureRecognizer>& edge, Point at) {
        // A refused press leaves heldPan_ as it was and lets the search go on to the next
        // recognizer.
        if (!edge->pressAtEdge(at, {distance, 0})) return false;
        heldPan_ = edge;
        settle();
        return true;
    });
    return ok || fail("no edge pan on the screen");
}

bool Driver::edgePanMove(double distance) {
    auto pan = heldPan_.lock();
    // The hold is weak, so this fails once the recognizer is gone, and also when it no longer has
    // a finger down.
    if (!pan || !pan->isHeld()) return fail("no finger on an edge pan");
    pan->moveBy({distance, 0});
    settle();
    return true;
}

bool Driver::edgePanLift() {
    auto pan = heldPan_.lock();
    // Forgotten before the check, so even a failed lift ends the hold; the local pointer keeps the
    // recognizer alive through lift and settle.
    heldPan_.reset();
    if (!pan || !pan->isHeld()) return fail("no finger on an edge pan");
    pan->lift();
    settle();
    return true;
}

}  // namespace kit::testing
