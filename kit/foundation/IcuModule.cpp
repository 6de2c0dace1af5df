// The module that links ICU.  The regex code loads it when a pattern is
// first matched and calls ICU through the table it hands back.

#include "kit/foundation/IcuLibrary.h"
#include "kit/foundation/ModuleTable.h"

KIT_MODULE_ENTRY(kit_icu_functions, kit::iculib::Functions, KIT_ICU_FUNCTIONS)
