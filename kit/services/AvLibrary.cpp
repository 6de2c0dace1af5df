#include "kit/services/AvLibrary.h"

#include <dlfcn.h>

#include "kit/foundation/Log.h"

namespace kit::av {
namespace {

const Functions* loadModule() {
    // Local: libav's names stay out of the program's own lookups.
    void* module = ::dlopen(KIT_AV_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* why = ::dlerror();
        log::printf("media libraries: %s", why ? why : "the module did not load");
        return nullptr;
    }
    using Entry = const Functions* (*)();
    const auto entry = reinterpret_cast<Entry>(::dlsym(module, "kit_av_functions"));
    const Functions* table = entry ? entry() : nullptr;
    if (!table) {
        log::printf("media libraries: %s has no table", KIT_AV_MODULE_PATH);
        return nullptr;
    }
    // The libraries print nothing of their own; the services log what matters.
    (table->av_log_set_level)(AV_LOG_QUIET);
    return table;
}

}  // namespace

const Functions* library() {
    static const Functions* const table = loadModule();
    return table;
}

const Functions& functions() { return *library(); }

}  // namespace kit::av
