#include "kit/services/AvLibrary.h"

#include "kit/foundation/ModuleTable.h"

namespace kit::av {
namespace {

const Functions* loadModule() {
    const auto* table =
        static_cast<const Functions*>(loadModuleTable(KIT_AV_MODULE_PATH, "kit_av_functions", "media libraries"));
    // The libraries print nothing of their own; the services log what matters.
    if (table) (table->av_log_set_level)(AV_LOG_QUIET);
    return table;
}

}  // namespace

const Functions* library() {
    static const Functions* const table = loadModule();
    return table;
}

const Functions& functions() { return *library(); }

}  // namespace kit::av
