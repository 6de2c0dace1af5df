#pragma once
// The main screen's size in points and its scale.  375 x 667 by default;
// tests choose others (320 x 480, 320 x 568).

#include "kit/foundation/Environment.h"

namespace kit {

struct Screen {
    double width = 375;
    double height = 667;
    double scale = 2;

    static Screen& main() { return Environment::current().get<Screen>(); }
};

}  // namespace kit
