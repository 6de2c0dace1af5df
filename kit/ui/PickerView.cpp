/*
 * Keeps a row count and a selected row per component, cached from the data source. Reloading
 * refreshes the counts and brings selections back into range; selecting and reading rely on the
 * cached counts, so a changed source takes effect only after a reload. Titles are not cached but
 * asked of the delegate each time.
 */
#include "kit/ui/PickerView.h"

#include <algorithm>

namespace kit {

PickerView::PickerView() : PickerView(Rect{0, 0, 320, 216}) {}

PickerView::PickerView(const Rect& frame) : View(frame) {}

void PickerView::setDataSource(std::weak_ptr<PickerViewDataSource> ds) {
    dataSource_ = std::move(ds);
    reloadAllComponents();
}

int PickerView::numberOfRows(int component) const {
    return component >= 0 && component < numberOfComponents() ? counts_[std::size_t(component)] : 0;
}

void PickerView::reloadAllComponents() {
    auto ds = dataSource();
    int n = ds ? std::max(0, ds->numberOfComponents(*this)) : 0;
    counts_.assign(std::size_t(n), 0);
    // Resizing keeps the selections of components that remain, while added ones start at row 0.
    selected_.resize(std::size_t(n), 0);
    for (int c = 0; c < n; ++c) reloadComponent(c);
}

void PickerView::reloadComponent(int component) {
    auto ds = dataSource();
    if (!ds || component < 0 || component >= numberOfComponents()) return;
    int rows = std::max(0, ds->numberOfRows(*this, component));
    counts_[std::size_t(component)] = rows;
    int& sel = selected_[std::size_t(component)];
    // Row 7 of a wheel that shrinks to 5 rows becomes row 4. An empty wheel stores 0, which
    // selectedRow() reports as -1.
    sel = rows > 0 ? std::clamp(sel, 0, rows - 1) : 0;
}

int PickerView::selectedRow(int component) const {
    if (component < 0 || component >= numberOfComponents() || counts_[std::size_t(component)] == 0) return -1;
    return selected_[std::size_t(component)];
}

void PickerView::selectRow(int row, int component, bool) {
    if (component < 0 || component >= numberOfComponents()) return;
    int rows = counts_[std::size_t(component)];
    if (rows > 0) selected_[std::size_t(component)] = std::clamp(row, 0, rows - 1);
}

std::string PickerView::titleForRow(int row, int component) {
    auto d = delegate();
    return (d ? d->titleForRow(*this, row, component) : std::nullopt).value_or("");
}

bool PickerView::userSelectRow(int row, int component) {
    if (!userInteractionEnabled || !isVisible()) return false;
    // A pick out of range is refused here, whereas selectRow() would move it to the nearest row.
    if (component < 0 || component >= numberOfComponents() || row < 0 || row >= numberOfRows(component)) return false;
    // Keeps a shared view alive while the delegate runs, as the callback may drop the last other
    // reference.
    auto keep = weak_from_this().lock();
    selectRow(row, component);
    if (auto d = delegate()) d->didSelectRow(*this, row, component);
    return true;
}

std::string PickerView::shownTitle(int row, int component) const {
    // The delegate takes a non-const picker, so constness is cast away to ask it.
    return const_cast<PickerView*>(this)->titleForRow(row, component);
}

std::string PickerView::visibleText() const {
    auto d = delegate();
    if (!d) return {};
    std::string out;
    auto* self = const_cast<PickerView*>(this);
    for (int c = 0; c < numberOfComponents(); ++c) {
        int r = selectedRow(c);
        if (r < 0) continue;
        if (!out.empty()) out += " ";
        out += d->titleForRow(*self, r, c).value_or("");
    }
    return out;
}

}  // namespace kit
