#include <memory>

#include "kit/foundation/Screen.h"
#include "kit/testing/Driver.h"
#include "kit/ui/ScreenEdgePanGestureRecognizer.h"

namespace kit::testing {

bool Driver::edgePan(double distance, int steps) {
    const Point start{ScreenEdgePanGestureRecognizer::edgeWidth / 4, Screen::main().height / 2};
    auto holders = findIf([](View& v) {
        for (const auto& g : v.gestureRecognizers()) {
            if (dynamic_cast<ScreenEdgePanGestureRecognizer*>(g.get())) return true;
        }
        return false;
    });
    for (auto it = holders.rbegin(); it != holders.rend(); ++it) {
        if (!canSee(**it)) continue;
        for (const auto& g : (*it)->gestureRecognizers()) {
            auto* edge = dynamic_cast<ScreenEdgePanGestureRecognizer*>(g.get());
            if (!edge || !edge->enabled || !(edge->edges & ScreenEdgePanGestureRecognizer::Left)) continue;
            const bool ok = edge->dragFromEdge((*it)->convertPointFrom(start, nullptr), {distance, 0}, steps);
            settle();
            if (ok) return true;
        }
    }
    return fail("no edge pan on the screen");
}

}  // namespace kit::testing
