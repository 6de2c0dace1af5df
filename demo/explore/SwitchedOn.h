#pragma once
// Controls a tap turns on or brings into sight: a button that takes no touch
// until something is chosen (a filter's results once a condition is set), a
// drop-down's list a group button opens, are walked from the state the tap
// left, as the screen never shows them on arrival.

#include <memory>
#include <vector>

#include "kit/ui/Geometry.h"

namespace kit {
class View;
}
namespace kit::testing {
class Driver;
}

namespace client::explore {

class SwitchedOn {
public:
    // The controls in sight that are off.
    static std::vector<std::weak_ptr<kit::View>> offInSight(const kit::testing::Driver& driver);
    // Of those, the ones on and in sight now, each with where it stands.
    static std::vector<std::pair<std::shared_ptr<kit::View>, kit::Rect>> since(
        const kit::testing::Driver& driver, const std::vector<std::weak_ptr<kit::View>>& off);
    // The views hidden now that hold something to tap (a drop-down's list).
    static std::vector<std::weak_ptr<kit::View>> hiddenHolders(const kit::testing::Driver& driver);
    // Of those, the ones in sight now, each with where it stands.
    static std::vector<std::pair<std::shared_ptr<kit::View>, kit::Rect>> shownSince(
        const kit::testing::Driver& driver, const std::vector<std::weak_ptr<kit::View>>& hidden);
};

}  // namespace client::explore
