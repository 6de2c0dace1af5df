#pragma once
// A picture on a screen the walk reached opens as a person opens it: the
// first picture of each kind that answers a tap (a post's own, a floor's in
// a row) is tapped, what it lays over the screen is judged as a viewer (not
// blank, a page shown of the pages it has) and closed with `back`.  A list's
// row opens one post of many, so each screen reached is looked at, not only
// the first of its class.

#include <set>
#include <string>
#include <vector>

#include "demo/explore/ScreenElements.h"
#include "demo/explore/WalkSteps.h"

namespace kit::testing {
class Driver;
}

namespace client::explore {

class PictureViewing {
public:
    explicit PictureViewing(WalkSteps steps);
    // On the screen `path` led to: false when a picture's viewer or the
    // screen it opened could not be left, the screen then not as it was.
    bool open(const std::vector<std::string>& path);

private:
    // The pictures in sight that answer a tap, one of each kind.
    static std::vector<Element> pictures(kit::testing::Driver& driver);

    WalkSteps steps_;
    std::set<std::string> opened_;
};

}  // namespace client::explore
