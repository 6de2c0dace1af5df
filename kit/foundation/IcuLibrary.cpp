#include "kit/foundation/IcuLibrary.h"

namespace kit::iculib {

// Instantiates the shared getter macro for the ICU module's function table.
KIT_MODULE_GETTERS(KIT_ICU_MODULE_PATH, "kit_icu_functions", "regular expressions")

}  // namespace kit::iculib
