/*
 * Takes the last tap of a path a second time and compares the two looks of the screen it opens.
 * The caller must still stand on that screen; without a web view inside it, nothing is tapped and
 * the answer is true.
 */
#include "demo/explore/SecondReading.h"

#include "demo/DemoShell.h"
#include "demo/explore/ScreenState.h"
#include "kit/testing/Driver.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/WebView.h"

namespace client::explore {

SecondReading::SecondReading(WalkSteps steps) : steps_(std::move(steps)) {}

bool SecondReading::readAgain(const std::vector<std::string>& path, const Element& e, const std::string& look) {
    auto& d = steps_.shell().driver();
    const auto first = d.visibleController();
    if (!first || !first->isViewLoaded()) return true;
    const kit::View* screen = first->view().get();
    const bool webPage = !d.findIf([screen](kit::View& v) {
                              return dynamic_cast<kit::WebView*>(&v) && v.isDescendantOf(screen);
                          }).empty();
    if (!webPage) return true;
    const std::string screenClass = ScreenState::className(d);
    const int depth = ScreenState::depth(d);
    std::vector<std::string> again = path;
    for (const auto& c : {std::string("back"), std::string(WalkSteps::kSettle), "# " + e.what + ", again",
                          e.command(), std::string(WalkSteps::kSettle)}) {
        again.push_back(c);
        steps_.run(c);
    }
    auto& now = steps_.shell().driver();
    // False makes tapOnce go the way again before its next tap; a look that differs is reported
    // but still returns true.
    if (ScreenState::className(now) != screenClass || ScreenState::depth(now) != depth) return false;
    const std::string second = ScreenState::look(now);
    // A list of 375x1234 with 12 rows, then 375x1300 with 12, is reported; with 13 rows it is not.
    if (ScreenState::drawnDifferently(look, second)) {
        steps_.report("differs on a second reading", "first: " + look + "; second: " + second, again);
    }
    return true;
}

}  // namespace client::explore
