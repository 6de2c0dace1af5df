#pragma once
// A folder of a benchmark's own under the temporary folder, removed with all
// it holds when the benchmark lets go of it; the lock it holds while it lives
// lets a later run remove it when a benchmark is killed.  Each run makes a
// fresh one: two runs side by side never share it.

#include "kit/foundation/TemporaryFolder.h"

namespace benchsupport {

using TempFolder = kit::TemporaryFolder;

}  // namespace benchsupport
