// The source tree's path, given to this small file alone (backend/CMakeLists.txt):
// a definition on BackendServer.cpp would make that file differ between two
// clones, and the compiler cache would serve it to none.
#include "backend/server/BackendServer.h"

#ifndef VANTREL_SOURCE_DIR
#define VANTREL_SOURCE_DIR "."
#endif

namespace backend {

std::string BackendServer::sourceRoot() { return VANTREL_SOURCE_DIR; }

}  // namespace backend
