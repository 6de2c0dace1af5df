#include "kit/media/ZbarLibrary.h"

#include "kit/foundation/ModuleTable.h"

namespace kit::zbarlib {

const Functions* library() {
    static const Functions* const table =
        static_cast<const Functions*>(loadModuleTable(KIT_ZBAR_MODULE_PATH, "kit_zbar_functions", "code reader"));
    return table;
}

const Functions& functions() { return *library(); }

}  // namespace kit::zbarlib
