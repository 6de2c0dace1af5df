#pragma once
// Text put into the stand-in's HTML pages.

#include <string>

namespace backend {

// The text with &, <, >, " and ' written as entities, safe inside an
// element and inside a quoted attribute.
std::string pageText(const std::string& text);

}  // namespace backend
