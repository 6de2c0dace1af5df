// Turning a picker's wheels.

#include "kit/testing/Driver.h"
#include "kit/ui/PickerView.h"

namespace kit::testing {

bool Driver::pickRow(const std::shared_ptr<PickerView>& picker, int row, int component) {
    if (!picker) return fail("no picker");
    if (!reachable(*picker)) return false;
    const bool turned = picker->userSelectRow(row, component);
    settle();
    return turned || fail("the picker has no row " + std::to_string(row) + " in wheel " + std::to_string(component));
}

bool Driver::pick(const std::string& title) {
    auto picker = first<PickerView>();
    if (!picker) return fail("no picker is showing");
    for (int c = 0; c < picker->numberOfComponents(); ++c) {
        for (int r = 0; r < picker->numberOfRows(c); ++r) {
            if (picker->titleForRow(r, c) == title) return pickRow(picker, r, c);
        }
    }
    return fail("no wheel of the picker has the row \"" + title + "\"");
}

}  // namespace kit::testing
