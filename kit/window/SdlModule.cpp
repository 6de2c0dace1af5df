// The module that links SDL.  The window and the speaker load it when they
// first open and call SDL through the table it hands back.

#define KIT_SDL_MODULE
#include "kit/window/SdlLibrary.h"

// A plain pointer: the loader calls every module's entry through one type.
extern "C" __attribute__((visibility("default"))) const void* kit_sdl_functions() {
    static const kit::sdl::Functions table{
#define KIT_SDL_ADDRESS(name) &::name,
        KIT_SDL_FUNCTIONS(KIT_SDL_ADDRESS)
#undef KIT_SDL_ADDRESS
    };
    return &table;
}
