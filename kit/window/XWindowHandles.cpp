#include "kit/window/XWindowHandles.h"

// SDL_syswm.h declares the function SdlLibrary.h routes through the table: first.
#include <SDL_syswm.h>

#include "kit/window/SdlLibrary.h"
#include "kit/window/XLibrary.h"

namespace kit::window {

std::optional<XWindowHandles> XWindowHandles::of(SDL_Window* window) {
    if (!window) return std::nullopt;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
    if (!info.info.x11.display || !x11::library()) return std::nullopt;
    return XWindowHandles{info.info.x11.display, info.info.x11.window};
}

}  // namespace kit::window
