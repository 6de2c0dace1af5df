#include "kit/ui/BackNavigation.h"

#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TapDispatch.h"
#include "kit/ui/Window.h"

namespace kit {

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
    // Top down: passing overlays that have nothing to close (the HUD, a
    // toast), the first view over the screens decides.
    const auto layers = window.subviews();
    const auto root = window.rootViewController();
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        View& top = **it;
        if (!top.isVisible()) continue;
        if (root && top.controller() == root.get()) break;
        if (top.accessibilityPerformEscape()) return true;
        if (auto* vc = top.controller(); vc && vc->accessibilityPerformEscape()) return true;
        if (!window.isOverlay(&top)) break;
    }
    return goBack(window);
}

}  // namespace kit
