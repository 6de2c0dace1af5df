#pragma once
// A window's display connection and X window, when SDL shows it on its X11
// driver (and the Xlib table could be loaded).  The connection is SDL's one:
// what goes over it reaches the server in order with SDL's own requests.

#include <optional>

struct SDL_Window;
struct _XDisplay;
struct _XImage;

namespace kit::window {

struct XWindowHandles {
    _XDisplay* display = nullptr;
    unsigned long window = 0;

    static std::optional<XWindowHandles> of(SDL_Window* window);

    // The window's visual (an Xlib Visual) and size, when its pixels are laid
    // out as the canvas's: 24 bits deep in 32-bit words of 0x00RRGGBB.
    struct CanvasVisual {
        void* visual = nullptr;
        int width = 0;
        int height = 0;
    };
    std::optional<CanvasVisual> canvasVisual() const;
    // Whether an image's pixels are laid out as the canvas's, in the machine's byte order.
    static bool holdsCanvasPixels(const _XImage& image);
};

}  // namespace kit::window
