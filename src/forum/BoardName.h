#pragma once
// A board's name as its pages show it: "<name>专区", or "<name>车友会" for a
// car club, without naming a club twice when its name already ends so.

#include <string>

namespace client {

std::string boardDisplayName(const std::string& name, bool club);

}  // namespace client
