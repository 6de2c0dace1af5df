#include "demo/explore/TapLanding.h"

#include "demo/explore/ScreenElements.h"
#include "kit/testing/Driver.h"
#include "kit/testing/ScreenTree.h"
#include "kit/ui/Window.h"

namespace client::explore {

bool TapLanding::onSameRow(kit::testing::Driver& driver, const std::string& what, kit::Point at) {
    if (what.rfind("row ", 0) != 0) return true;
    const std::string wanted = Element::identity(what);
    driver.settle();
    // A row may lie inside another's (a strip of pictures in a list): any
    // row around the point will do.
    for (auto v = driver.window()->hitTest(at); v; v = v->superview()) {
        if (ScreenElements::isRow(*v) && Element::identity(kit::testing::ScreenTree::describe(*v)) == wanted) return true;
    }
    return false;
}

bool TapLanding::rowInPlace(kit::testing::Driver& driver, kit::Point at) {
    driver.settle();
    for (auto v = driver.window()->hitTest(at); v; v = v->superview()) {
        if (ScreenElements::isRow(*v)) return true;
    }
    return false;
}

}  // namespace client::explore
