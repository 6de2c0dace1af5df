/*
 * Raises two glibc malloc thresholds for the whole process; with other C libraries it does
 * nothing.
 */
#include "kit/foundation/PictureMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kit::memory {

void keepPictureSizedBlocks() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    mallopt(M_TRIM_THRESHOLD, 16 << 20);
#endif
}

}  // namespace kit::memory
