#pragma once
// Rows that name a floor of a post ("5楼": a notice of a reply, one of the
// person's replies) each lead to another place in another post: every one in
// sight is opened, not a sample of the list.

#include <vector>

#include "demo/explore/ScreenElements.h"
#include "kit/ui/Geometry.h"

namespace kit::testing {
class Driver;
}

namespace client::explore {

class FloorRows {
public:
    // Those in sight where none of `taken` lands, each tapped on its floor's
    // number (the row itself, no button of it).
    static std::vector<Element> of(kit::testing::Driver& driver, const std::vector<kit::Point>& taken);
};

}  // namespace client::explore
