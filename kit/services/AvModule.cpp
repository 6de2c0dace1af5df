// The module that links libav.  kit's stream code loads it when a stream
// first needs it and calls libav through the table it hands back.

#define KIT_AV_MODULE
#include "kit/services/AvLibrary.h"

// A plain pointer: the loader calls every module's entry through one type.
extern "C" __attribute__((visibility("default"))) const void* kit_av_functions() {
    static const kit::av::Functions table{
#define KIT_AV_ADDRESS(name) &::name,
        KIT_AV_FUNCTIONS(KIT_AV_ADDRESS)
#undef KIT_AV_ADDRESS
    };
    return &table;
}
