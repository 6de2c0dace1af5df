#pragma once
// The names kit::Image::named found no asset for (each handed out as a
// placeholder), in the order they were first missed; the list starts again
// when the assets folder changes.  Kept apart from Image.h so that few files
// depend on it.

#include <string>
#include <vector>

namespace kit {

std::vector<std::string> missingImageNames();

}  // namespace kit
