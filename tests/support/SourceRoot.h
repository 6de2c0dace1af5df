#pragma once

#include <string>

namespace kit::testsupport {

// The source tree's path, where tests find fixtures and assets.
std::string sourceTreeRoot();

}  // namespace kit::testsupport
