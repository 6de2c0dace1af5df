#include "kit/window/XWindowHandles.h"

// SDL_syswm.h declares the function SdlLibrary.h routes through the table: first.
#include <SDL_syswm.h>

#include "kit/window/SdlLibrary.h"
#include "kit/window/XLibrary.h"

#include <bit>

namespace kit::window {

namespace {
// Pixels as the canvas lays them out: 0x00RRGGBB in a 32-bit word of the machine's order.
constexpr unsigned long kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;
constexpr int kHostOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
}  // namespace

std::optional<XWindowHandles> XWindowHandles::of(SDL_Window* window) {
    if (!window) return std::nullopt;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
    if (!info.info.x11.display || !x11::library()) return std::nullopt;
    return XWindowHandles{info.info.x11.display, info.info.x11.window};
}

std::optional<XWindowHandles::CanvasVisual> XWindowHandles::canvasVisual() const {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(display, window, &a) || !a.visual) return std::nullopt;
    const Visual& v = *a.visual;
    if (a.depth != 24 || v.red_mask != kRed || v.green_mask != kGreen || v.blue_mask != kBlue) return std::nullopt;
    return CanvasVisual{a.visual, a.width, a.height};
}

bool XWindowHandles::holdsCanvasPixels(const _XImage& image) {
    return image.bits_per_pixel == 32 && image.byte_order == kHostOrder;
}

}  // namespace kit::window
