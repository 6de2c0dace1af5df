#pragma once
// A screen size as the demo's programs take it on their command lines.

#include <optional>
#include <string>

#include "kit/ui/Geometry.h"

namespace client {

// "375x667": both sides in points, within what a phone screen could be.
std::optional<kit::Size> parseScreenSize(const std::string& text);

}  // namespace client
