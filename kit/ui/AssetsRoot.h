#pragma once

#include <string>

namespace kit {

// "assets" at the source tree's root, as an absolute path: where named
// images are read from unless the app sets another folder.
std::string defaultAssetsFolder();

}  // namespace kit
