#include "kit/window/SdlLibrary.h"

#include "kit/foundation/ModuleTable.h"

namespace kit::sdl {

KIT_MODULE_GETTERS(KIT_SDL_MODULE_PATH, "kit_sdl_functions", "window libraries")

}  // namespace kit::sdl
