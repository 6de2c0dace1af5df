/*
 * Defines the getters that load the zbar module and return its table.
 */
#include "kit/media/ZbarLibrary.h"

#include "kit/foundation/ModuleTable.h"

namespace kit::zbarlib {

KIT_MODULE_GETTERS(KIT_ZBAR_MODULE_PATH, "kit_zbar_functions", "code reader")

}  // namespace kit::zbarlib
