#include "kit/foundation/IcuLibrary.h"

#include "kit/foundation/ModuleTable.h"

namespace kit::iculib {

const Functions* library() {
    static const Functions* const table = static_cast<const Functions*>(
        loadModuleTable(KIT_ICU_MODULE_PATH, "kit_icu_functions", "regular expressions"));
    return table;
}

const Functions& functions() { return *library(); }

}  // namespace kit::iculib
