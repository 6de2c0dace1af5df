#include "demo/explore/RowMakes.h"

#include <algorithm>
#include <cmath>

#include "demo/DemoShell.h"
#include "demo/explore/ScreenElements.h"
#include "kit/testing/Driver.h"
#include "kit/testing/ScreenTree.h"
#include "kit/ui/Window.h"

namespace client::explore {

namespace {

// Half a screen a step: three screens of a list.
constexpr int kSteps = 6;

// The rows in sight and where they stand.
std::string rowsShown(kit::testing::Driver& driver) {
    std::string out;
    for (const auto& row : driver.findIf(ScreenElements::isRow)) out += kit::testing::ScreenTree::describe(*row) + "\n";
    return out;
}

}  // namespace

std::vector<std::string> RowMakes::inSight(kit::testing::Driver& driver) {
    std::vector<std::string> out;
    for (const auto& row : driver.findIf(ScreenElements::isRow)) {
        const auto at = driver.fingerPoint(row);
        if (at && driver.window()->bounds().contains(*at)) out.push_back(ScreenElements::makeOf(*row));
    }
    return out;
}

std::vector<std::pair<std::vector<std::string>, Element>> RowMakes::further(const WalkSteps& steps,
                                                                            std::vector<std::string> seen) {
    std::vector<std::pair<std::vector<std::string>, Element>> out;
    std::vector<std::string> down;
    std::string before = rowsShown(steps.shell().driver());
    for (int i = 0; i < kSteps; ++i) {
        if (!steps.run("scroll down")) break;
        steps.run(WalkSteps::kSettle);
        auto& d = steps.shell().driver();
        // At the list's end it moves no more.
        const std::string now = rowsShown(d);
        if (now == before) break;
        before = now;
        down.insert(down.end(), {"scroll down", WalkSteps::kSettle});
        for (const auto& row : d.findIf(ScreenElements::isRow)) {
            // Half in sight at least: a row at the screen's edge comes further in with the next step.
            const auto at = d.fingerPoint(row);
            if (!at || !d.window()->bounds().contains(row->frameInWindow().center())) continue;
            const std::string make = ScreenElements::makeOf(*row);
            if (std::find(seen.begin(), seen.end(), make) != seen.end()) continue;
            seen.push_back(make);
            out.push_back({down, {"row made otherwise", "a row made otherwise: " + kit::testing::ScreenTree::describe(*row),
                                  {std::round(at->x), std::round(at->y)}, false}});
        }
    }
    return out;
}

}  // namespace client::explore
