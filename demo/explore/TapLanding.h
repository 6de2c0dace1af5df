#pragma once
// Whether a tap taken again on the way to a screen lands on the row it was
// found on.  A list that has grown or moved since (a page loaded at its end,
// the walk's own posts and marks) puts another row under the finger, and
// where that row leads is no part of the way.

#include <string>

#include "kit/ui/Geometry.h"

namespace kit::testing {
class Driver;
}

namespace client::explore {

class TapLanding {
public:
    // `what` names the element as it was found (Element::what).  True when
    // it was no row, or when a row under `at` now is that row.
    static bool onSameRow(kit::testing::Driver& driver, const std::string& what, kit::Point at);

    // A row of a list lies under `at`: where an element that is no row was
    // found there, the list took its place (a list cleared by its button).
    static bool rowInPlace(kit::testing::Driver& driver, kit::Point at);
};

}  // namespace client::explore
