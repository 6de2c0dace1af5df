#pragma once
// A window's display connection and X window, when SDL shows it on its X11
// driver (and the Xlib table could be loaded).  The connection is SDL's one:
// what goes over it reaches the server in order with SDL's own requests.

#include <optional>

struct SDL_Window;
struct _XDisplay;

namespace kit::window {

struct XWindowHandles {
    _XDisplay* display = nullptr;
    unsigned long window = 0;

    static std::optional<XWindowHandles> of(SDL_Window* window);
};

}  // namespace kit::window
