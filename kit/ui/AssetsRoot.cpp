// The tree's path is given to this small file alone (kit/CMakeLists.txt): a
// definition on Image.cpp would make it differ between two clones, and the
// compiler cache would serve it to none.  The path is absolute: __FILE__ can
// be relative when the cache rewrites paths.
#include "kit/ui/AssetsRoot.h"

#include <filesystem>

#ifndef VANTREL_SOURCE_DIR
#define VANTREL_SOURCE_DIR "."
#endif

namespace kit {

std::string defaultAssetsFolder() { return (std::filesystem::path(VANTREL_SOURCE_DIR) / "assets").string(); }

}  // namespace kit
