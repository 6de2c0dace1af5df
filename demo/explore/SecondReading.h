#pragma once
// A screen that lays out a web page (a post's or an article's body, whose
// height the page reports late) is read a second time as a person reads it
// again: `back`, and the same tap.  What it shows the second time is drawn
// as the first time: the same heights for the same lists and counts.

#include <string>
#include <vector>

#include "demo/explore/ScreenElements.h"
#include "demo/explore/WalkSteps.h"

namespace client::explore {

class SecondReading {
public:
    explicit SecondReading(WalkSteps steps);
    // The screen `path` led to with a tap on `e`, first read showing `look`:
    // false when the tap does not lead to that screen again, the screen then
    // not as it was.
    bool readAgain(const std::vector<std::string>& path, const Element& e, const std::string& look);

private:
    WalkSteps steps_;
};

}  // namespace client::explore
