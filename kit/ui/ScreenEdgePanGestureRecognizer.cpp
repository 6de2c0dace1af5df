/*
 * Lets a pan go ahead only if its start point, converted to window coordinates, lies in a strip
 * along one of the enabled edges; otherwise nothing reaches the pan recognizer.
 */
#include "kit/ui/ScreenEdgePanGestureRecognizer.h"

#include "kit/foundation/Screen.h"
#include "kit/ui/View.h"

namespace kit {

bool ScreenEdgePanGestureRecognizer::startsAtEdge(Point p) const {
    const double w = Screen::main().width, h = Screen::main().height;
    // On a screen 400 wide with Left and Right set, x up to 20 or from 380 on passes.
    return ((edges & Left) && p.x <= edgeWidth) || ((edges & Right) && p.x >= w - edgeWidth) ||
           ((edges & Top) && p.y <= edgeWidth) || ((edges & Bottom) && p.y >= h - edgeWidth);
}

bool ScreenEdgePanGestureRecognizer::dragFromEdge(Point startInView, Point translation, int steps, double seconds) {
    if (!view() || !startsAtEdge(view()->convertPoint(startInView, nullptr))) return false;
    return drag(startInView, translation, steps, seconds);
}

bool ScreenEdgePanGestureRecognizer::pressAtEdge(Point startInView, Point firstMove) {
    if (!view() || !startsAtEdge(view()->convertPoint(startInView, nullptr))) return false;
    return press(startInView, firstMove);
}

}  // namespace kit
