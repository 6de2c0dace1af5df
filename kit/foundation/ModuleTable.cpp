/*
 * Opens a shared object at run time and returns the pointer its entry function gives; each failure
 * is logged and gives null.
 */
#include "kit/foundation/ModuleTable.h"

#include <dlfcn.h>

#include "kit/foundation/Log.h"

namespace kit {

const void* loadModuleTable(const char* path, const char* entry, const char* what) {
    // RTLD_NOW makes an unresolved symbol fail here, where it is logged, rather than at a later
    // call.
    void* module = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* why = ::dlerror();
        log::printf("%s: %s", what, why ? why : "the module did not load");
        return nullptr;
    }
    using Entry = const void* (*)();
    const auto get = reinterpret_cast<Entry>(::dlsym(module, entry));
    const void* table = get ? get() : nullptr;
    if (!table) log::printf("%s: %s has no table", what, path);
    return table;
}

}  // namespace kit
