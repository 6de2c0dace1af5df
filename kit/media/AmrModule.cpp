// The module that links opencore-amrnb.  The voice codec loads it when a
// clip is first encoded or decoded and calls the library through the table
// it hands back.

#define KIT_AMR_MODULE
#include "kit/foundation/ModuleTable.h"
#include "kit/media/AmrLibrary.h"

KIT_MODULE_ENTRY(kit_amr_functions, kit::amrlib::Functions, KIT_AMR_FUNCTIONS)
