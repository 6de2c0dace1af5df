#include "kit/window/SdlLibrary.h"

#include "kit/foundation/ModuleTable.h"

namespace kit::sdl {

const Functions* library() {
    static const Functions* const table =
        static_cast<const Functions*>(loadModuleTable(KIT_SDL_MODULE_PATH, "kit_sdl_functions", "window libraries"));
    return table;
}

const Functions& functions() { return *library(); }

}  // namespace kit::sdl
