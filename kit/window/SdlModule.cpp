// The module that links SDL.  The window and the speaker load it when they
// first open and call SDL through the table it hands back.

#define KIT_SDL_MODULE
#include "kit/foundation/ModuleTable.h"
#include "kit/window/SdlLibrary.h"

KIT_MODULE_ENTRY(kit_sdl_functions, kit::sdl::Functions, KIT_SDL_FUNCTIONS)
