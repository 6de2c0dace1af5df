/*
 * Works on plain value arrays with no state of its own: the caller keeps both the list and the
 * choices. take() splits the chosen rows off with their old places, and putBack() undoes it from
 * that record. Anything that is not an array counts as an empty one.
 */
#include "src/ui/ChosenRows.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace client {

bool ChosenRows::holds(const kit::Value& chosen, const kit::Value& row) {
    if (!chosen.isArray()) return false;
    return std::any_of(chosen.arr().begin(), chosen.arr().end(), [&](const kit::Value& c) { return c == row; });
}

void ChosenRows::choose(kit::Value& chosen, const kit::Value& row) {
    if (!chosen.isArray()) chosen = kit::Value::array();
    if (!holds(chosen, row)) chosen.push(row);
}

void ChosenRows::unchoose(kit::Value& chosen, const kit::Value& row) {
    kit::Value kept = kit::Value::array();
    if (chosen.isArray()) {
        for (const kit::Value& c : chosen.arr()) {
            if (c != row) kept.push(c);
        }
    }
    chosen = std::move(kept);
}

bool ChosenRows::coversAll(const kit::Value& chosen, const kit::Value& rows) {
    // An empty list must answer false here, as all_of would call it fully chosen.
    if (!rows.isArray() || rows.empty()) return false;
    return std::all_of(rows.arr().begin(), rows.arr().end(), [&](const kit::Value& r) { return holds(chosen, r); });
}

kit::Value ChosenRows::all(const kit::Value& chosen, const kit::Value& rows) {
    kit::Value out = kit::Value::array();
    if (chosen.isArray()) {
        for (const kit::Value& c : chosen.arr()) {
            // Choices no longer in the list are dropped: chosen [C, X] with rows [A, B, C] gives
            // [C, A, B].
            if (holds(rows, c)) choose(out, c);
        }
    }
    if (rows.isArray()) {
        for (const kit::Value& r : rows.arr()) choose(out, r);
    }
    return out;
}

std::vector<ChosenRows::Taken> ChosenRows::take(kit::Value& rows, const kit::Value& chosen) {
    std::vector<Taken> taken;
    if (!rows.isArray()) return taken;
    kit::Value kept = kit::Value::array();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const kit::Value& row = rows.at(i);
        if (holds(chosen, row)) {
            // The index is the place in the full list, before any row is removed; putBack() relies
            // on that and on the ascending order.
            taken.push_back({i, row});
        } else {
            kept.push(row);
        }
    }
    rows = std::move(kept);
    return taken;
}

void ChosenRows::putBack(kit::Value& rows, const std::vector<Taken>& taken) {
    if (!rows.isArray()) rows = kit::Value::array();
    // Decided per row before any goes back, so identical rows return together.
    std::vector<bool> back;
    back.reserve(taken.size());
    for (const Taken& t : taken) back.push_back(!holds(rows, t.row));
    // Going upward makes each old index right again: B (1) and C (2) taken from [A, B, C, D] go
    // into [A, D] as [A, B, D], then [A, B, C, D].
    for (std::size_t k = 0; k < taken.size(); ++k) {
        if (!back[k]) continue;
        auto& list = rows.arr();
        // The list may have shrunk meanwhile; a place past its end becomes the end.
        const std::size_t at = std::min(taken[k].index, list.size());
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), taken[k].row);
    }
}

}  // namespace client
