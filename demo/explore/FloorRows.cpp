/*
 * Finds table rows that carry a floor number and turns them into tap targets. It starts from the
 * matching labels, climbs to the cell around each, and drops rows already covered by another tap
 * or not reachable by a finger.
 */
#include "demo/explore/FloorRows.h"

#include <cmath>
#include <regex>

#include "kit/testing/Driver.h"
#include "kit/testing/Query.h"
#include "kit/testing/ScreenTree.h"
#include "kit/ui/Control.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/Window.h"

namespace client::explore {

std::vector<Element> FloorRows::of(kit::testing::Driver& driver, const std::vector<kit::Point>& taken) {
    // Must match the whole text: "5楼" counts, a sentence containing it does not.
    static const std::regex floor(R"(\d+楼)");
    const auto& window = driver.window();
    std::vector<Element> out;
    for (const auto& label : driver.findIf([](kit::View& v) {
             return std::regex_match(kit::testing::shownText(v), floor) && !dynamic_cast<kit::Control*>(&v);
         })) {
        kit::View* row = label.get();
        while (row && !dynamic_cast<kit::TableViewCell*>(row)) row = row->superview().get();
        if (!row) continue;
        const kit::Rect frame = row->frameInWindow();
        bool free = true;
        for (const auto& p : taken) free = free && !frame.contains(p);
        // A row with two floor labels is taken once, as the first label's point already lies in
        // its frame.
        for (const auto& e : out) free = free && !frame.contains(e.at);
        const kit::Point at = label->frameInWindow().center();
        if (!free || !window->bounds().contains(at)) continue;
        // The finger reaches the row there, not a control on it.
        bool own = false;
        // Climbs from the view the touch hits: meeting a control before the row means the control
        // would take the tap.
        for (auto hit = window->hitTest(at); hit && !own; hit = hit->superview()) {
            if (dynamic_cast<kit::Control*>(hit.get())) break;
            own = hit.get() == row;
        }
        if (!own) continue;
        out.push_back({"floor row", "the row naming " + kit::testing::shownText(*label) + ": " +
                                  kit::testing::ScreenTree::describe(*row),
                       {std::round(at.x), std::round(at.y)}, false});
    }
    return out;
}

}  // namespace client::explore
