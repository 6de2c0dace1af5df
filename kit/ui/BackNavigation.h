#pragma once
// Going back as a person does on a phone.  What lies on top of the screen
// closes first, found by what a finger meets there (a picture viewer, a
// pop-up over the screens or inside a page, a bar with its dimming layer)
// and closed the way a finger closes it; else the screen goes: the visible
// navigation bar's back button when a finger reaches it, else the swipe in
// from the left edge; a presented screen by its own back button, else it is
// swiped away as a sheet is.  Headless: the testing driver's back and the
// desktop window's Escape are this one walk.

namespace kit {

class Window;

class BackNavigation {
public:
    enum class Outcome {
        Closed,    // what lay on top of the screen closes
        WentBack,  // the screen on top goes
        Refused,   // the screen's way back was taken and the screen stays
        Held,      // what lies on top has no way to close a finger finds (an
                   // open alert, a spinner): the screens stay under it
        Nowhere,   // no screen lies under the one shown
    };
    static Outcome escape(Window& window);
    // A view laid over the screens covers them, and closes before them, when
    // it spans at least this share of the window.
    static constexpr double kCoverShare = 0.5;
};

}  // namespace kit
