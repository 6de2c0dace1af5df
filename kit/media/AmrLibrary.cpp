#include "kit/media/AmrLibrary.h"

#include "kit/foundation/ModuleTable.h"

namespace kit::amrlib {

const Functions* library() {
    static const Functions* const table =
        static_cast<const Functions*>(loadModuleTable(KIT_AMR_MODULE_PATH, "kit_amr_functions", "voice codec"));
    return table;
}

const Functions& functions() { return *library(); }

}  // namespace kit::amrlib
