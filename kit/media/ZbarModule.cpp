// The module that links zbar.  The code reader loads it when it first reads
// a picture and calls zbar through the table it hands back.

#define KIT_ZBAR_MODULE
#include "kit/foundation/ModuleTable.h"
#include "kit/media/ZbarLibrary.h"

// zbar's header puts its C functions in a namespace for C++.
using namespace zbar;

KIT_MODULE_ENTRY(kit_zbar_functions, kit::zbarlib::Functions, KIT_ZBAR_FUNCTIONS)
