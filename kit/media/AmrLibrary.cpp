/*
 * Supplies the getters that reach the voice codec's function table.
 */
#include "kit/media/AmrLibrary.h"

namespace kit::amrlib {

KIT_MODULE_GETTERS(KIT_AMR_MODULE_PATH, "kit_amr_functions", "voice codec")

}  // namespace kit::amrlib
