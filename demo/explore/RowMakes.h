#pragma once
// Rows of a list made otherwise than every row in sight at its top and its
// end (a web post among posts of text and pictures) may lead elsewhere:
// the list is scrolled down half a screen at a time, and the first row of
// each new make is taken where it comes into sight.

#include <string>
#include <utility>
#include <vector>

#include "demo/explore/ScreenElements.h"
#include "demo/explore/WalkSteps.h"

namespace client::explore {

class RowMakes {
public:
    // On the list as it stands at its top, the makes `seen` already taken
    // (every row in sight there and at its end): each row of a new make
    // further down, with the commands that scroll to it from the top.
    static std::vector<std::pair<std::vector<std::string>, Element>> further(const WalkSteps& steps,
                                                                             std::vector<std::string> seen);
    // The makes of the rows in sight.
    static std::vector<std::string> inSight(kit::testing::Driver& driver);
};

}  // namespace client::explore
