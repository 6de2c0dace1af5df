#pragma once
// The back gesture of a phone: the visible navigation bar's back button when
// a finger reaches it, else the swipe in from the left edge.  Headless: used
// by the testing driver and by the desktop window alike.

#include <memory>

namespace kit {

class NavigationController;
class Window;

class BackNavigation {
public:
    // The stack the screen on top belongs to, when there is a screen under it.
    static std::shared_ptr<NavigationController> stackToPop(const Window& window);
    // The swipe from the left edge across half the window (the stack's own pan).
    static void edgeSwipe(const Window& window, NavigationController& nav);
    // Goes back as a person would; true when the screen on top changed.
    static bool goBack(Window& window);
    // The escape gesture: what shows over the screens (a pop-up, a card)
    // closes first, else the screens go back.  True when either happened;
    // false also when an overlay a finger cannot pass (an open alert) holds
    // the screens under it.
    static bool escape(Window& window);
    // Such an overlay is the top of what a finger meets.
    static bool isHeld(Window& window);
};

}  // namespace kit
