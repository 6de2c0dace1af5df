/*
 * Defines the getters for the SDL and Xlib function tables, both taken from the module at
 * KIT_SDL_MODULE_PATH.
 */
#include "kit/window/SdlLibrary.h"

#include "kit/foundation/ModuleTable.h"
#include "kit/window/XLibrary.h"

namespace kit::sdl {

KIT_MODULE_GETTERS(KIT_SDL_MODULE_PATH, "kit_sdl_functions", "window libraries")

}  // namespace kit::sdl

namespace kit::x11 {

KIT_MODULE_GETTERS(KIT_SDL_MODULE_PATH, "kit_x11_functions", "X display library")

}  // namespace kit::x11
