// The module that links libav.  kit's stream code loads it when a stream
// first needs it and calls libav through the table it hands back.

#define KIT_AV_MODULE
#include "kit/foundation/ModuleTable.h"
#include "kit/services/AvLibrary.h"

KIT_MODULE_ENTRY(kit_av_functions, kit::av::Functions, KIT_AV_FUNCTIONS)
