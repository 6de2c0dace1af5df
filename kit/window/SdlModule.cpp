// The module that links SDL (and Xlib, which SDL's X11 driver uses).  The
// window and the speaker load it when they first open and call SDL through
// the table it hands back; a window on an X display calls Xlib through a
// second one.

#define KIT_SDL_MODULE
#include "kit/foundation/ModuleTable.h"
#include "kit/window/SdlLibrary.h"
#include "kit/window/XLibrary.h"

KIT_MODULE_ENTRY(kit_sdl_functions, kit::sdl::Functions, KIT_SDL_FUNCTIONS)
KIT_MODULE_ENTRY(kit_x11_functions, kit::x11::Functions, KIT_X11_FUNCTIONS)
