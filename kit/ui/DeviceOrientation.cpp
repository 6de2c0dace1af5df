/*
 * Holds the shown orientation in state fetched from the current Environment and turns it on
 * request. force() makes its checks before it changes anything, so a refusal leaves state, screen
 * and window as they were; the notification goes out last, when the window is already laid out.
 */
#include "kit/ui/DeviceOrientation.h"

#include <utility>

#include "kit/foundation/Environment.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Screen.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

namespace kit {

namespace {

struct OrientationState {
    InterfaceOrientation current = InterfaceOrientation::Portrait;
};

OrientationState& state() { return Environment::current().get<OrientationState>(); }

}  // namespace

InterfaceOrientation DeviceOrientation::statusBarOrientation() { return state().current; }

bool DeviceOrientation::force(InterfaceOrientation o) {
    if (o == InterfaceOrientation::Unknown || o == state().current) return false;
    auto window = Window::keyWindow();
    auto top = window ? window->visibleViewController() : nullptr;
    if (!top || !top->shouldAutorotate()) return false;
    // LandscapeRight is 3, so the mask must contain 1 << 3 = 8.
    if ((top->supportedOrientations() & (1u << unsigned(o))) == 0) return false;

    const bool wasLandscape = isLandscape(state().current);
    state().current = o;
    auto& screen = Screen::main();
    // Portrait to upside down keeps the sides; only a change between portrait and landscape swaps
    // them.
    if (wasLandscape != isLandscape(o)) std::swap(screen.width, screen.height);
    window->setFrame({0, 0, screen.width, screen.height});
    window->layoutIfNeeded();
    NotificationCenter::defaultCenter().post(kStatusBarOrientationDidChange);
    return true;
}

}  // namespace kit
