// Turning a picker's wheels.

#include "kit/testing/Driver.h"
#include "kit/ui/DatePicker.h"
#include "kit/ui/PickerView.h"

namespace kit::testing {

bool Driver::pickRow(const std::shared_ptr<PickerView>& picker, int row, int component) {
    if (!picker) return fail("no picker");
    if (!reachable(*picker)) return false;
    const bool turned = picker->userSelectRow(row, component);
    settle();
    return turned || fail("the picker has no row " + std::to_string(row) + " in wheel " + std::to_string(component));
}

// Turns the first wheel row with this exact title, wheel by wheel and then row by row: with wheels
// {A, B} and {B, C}, "B" turns wheel 0 to row 1. A date picker is tried when no PickerView is
// found.
bool Driver::pick(const std::string& title) {
    auto picker = first<PickerView>();
    if (!picker) {
        // A date picker's wheels: its years, months and days by their titles.
        auto date = first<DatePicker>();
        if (!date) return fail("no picker is showing");
        if (!reachable(*date)) return false;
        // A copy of the wheels, so the titles referred to below outlive the call that returned
        // them.
        const auto wheels = date->wheels();
        for (std::size_t w = 0; w < wheels.size(); ++w) {
            const auto& titles = wheels[w].titles;
            for (std::size_t r = 0; r < titles.size(); ++r) {
                if (titles[r] != title) continue;
                // The search ends at the first match, even when the picker refuses the turn; a
                // later wheel with the same title is not tried.
                const bool turned = date->userSelectWheelRow(int(w), int(r));
                settle();
                return turned || fail("the date picker does not turn");
            }
        }
        return fail("no wheel of the date picker has the row \"" + title + "\"");
    }
    for (int c = 0; c < picker->numberOfComponents(); ++c) {
        for (int r = 0; r < picker->numberOfRows(c); ++r) {
            if (picker->titleForRow(r, c) == title) return pickRow(picker, r, c);
        }
    }
    return fail("no wheel of the picker has the row \"" + title + "\"");
}

}  // namespace kit::testing
