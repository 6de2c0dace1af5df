// The tree's path is given to this small file alone (tests/CMakeLists.txt):
// any other file it was given to would differ between two clones, and the
// compiler cache would serve it to none.
#include "tests/support/SourceRoot.h"

#ifndef VANTREL_SOURCE_DIR
#define VANTREL_SOURCE_DIR "."
#endif

namespace kit::testsupport {

std::string sourceTreeRoot() { return VANTREL_SOURCE_DIR; }

}  // namespace kit::testsupport
