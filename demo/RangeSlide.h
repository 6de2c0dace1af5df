#pragma once
// The demo's `slide LOW HIGH`: drags the two thumbs of the range slider on
// screen (条件选车's price) to LOW and HIGH of its scale, each as a finger
// would, so the screen hears the moves and the final range as it does from
// a person.

#include <string>

namespace kit::testing {
class Driver;
}

namespace client {

class RangeSlide {
public:
    // False with the reason in `why` when there is no such slider or the
    // values cannot be read; values past the scale stop at its ends.
    static bool run(kit::testing::Driver& driver, const std::string& low, const std::string& high, std::string& why);
};

}  // namespace client
