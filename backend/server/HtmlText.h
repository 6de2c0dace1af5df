#pragma once
// Text put into the pages the stand-in serves, with HTML's special
// characters escaped.

#include <string>

namespace backend {

std::string htmlEscaped(const std::string& s);

}  // namespace backend
