#include "kit/ui/BackNavigation.h"

#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TapDispatch.h"
#include "kit/ui/Window.h"

namespace kit {

namespace {

// An overlay a finger does not pass: one set down where the back swipe
// starts, the window's left edge half way down, lands on it.
bool holdsFinger(Window& window, const View& overlay) {
    auto hit = window.hitTest({1, window.bounds().height / 2});
    return hit && (hit.get() == &overlay || hit->isDescendantOf(&overlay));
}

// Calls `meet` with the window's visible layers over the root's screens,
// top down, until it returns true; true when it did.
template <class Meet>
bool walkDown(Window& window, Meet meet) {
    const auto layers = window.subviews();
    const auto root = window.rootViewController();
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        View& layer = **it;
        if (!layer.isVisible()) continue;
        if (root && layer.controller() == root.get()) return false;
        if (meet(layer)) return true;
    }
    return false;
}

}  // namespace

std::shared_ptr<NavigationController> BackNavigation::stackToPop(const Window& window) {
    auto vc = window.visibleViewController();
    auto nav = vc ? vc->navigationController() : nullptr;
    if (!nav || nav->viewControllers().size() < 2) return nullptr;
    return nav;
}

void BackNavigation::edgeSwipe(const Window& window, NavigationController& nav) {
    auto keep = nav.interactivePopGestureRecognizer();
    keep->drag({0, window.bounds().height / 2}, {window.bounds().width / 2, 0});
}

bool BackNavigation::goBack(Window& window) {
    auto nav = stackToPop(window);
    if (!nav) return false;
    auto top = nav->topViewController();
    window.layoutIfNeeded();  // the bar makes its buttons afresh when laid out
    std::shared_ptr<View> button = nav->navigationBar()->backButton();
    bool tapped = false;
    if (button && button->window()) {
        // Only a button a finger lands on: nothing covers it and it shows.
        const Point at = button->convertPoint(button->bounds().center(), nullptr);
        auto hit = window.hitTest(at);
        if (hit && (hit == button || hit->isDescendantOf(button.get()))) tapped = TapDispatch::tap(hit, at, &window);
    }
    if (!tapped) edgeSwipe(window, *nav);
    return nav->topViewController() != top;
}

bool BackNavigation::escape(Window& window) {
    // Top down: passing overlays that have nothing to close and let a finger
    // through (the HUD, a toast), the first view over the screens decides.
    bool closed = false;
    bool held = false;
    walkDown(window, [&](View& top) {
        closed = top.accessibilityPerformEscape();
        if (auto* vc = top.controller(); !closed && vc) closed = vc->accessibilityPerformEscape();
        if (closed || !window.isOverlay(&top)) return true;
        held = holdsFinger(window, top);
        return held;
    });
    if (closed) return true;
    return !held && goBack(window);
}

bool BackNavigation::isHeld(Window& window) {
    bool held = false;
    walkDown(window, [&](View& top) {
        if (!window.isOverlay(&top)) return true;
        held = holdsFinger(window, top);
        return held;
    });
    return held;
}

}  // namespace kit
