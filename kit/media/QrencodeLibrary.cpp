#include "kit/media/QrencodeLibrary.h"

#include "kit/foundation/ModuleTable.h"

namespace kit::qrencodelib {

const Functions* library() {
    static const Functions* const table =
        static_cast<const Functions*>(loadModuleTable(KIT_QRENCODE_MODULE_PATH, "kit_qrencode_functions", "QR codes"));
    return table;
}

const Functions& functions() { return *library(); }

}  // namespace kit::qrencodelib
