/*
 * Shows rows from a data source while keeping cells just for those in view. computeGeometry() asks
 * the data source and delegate for counts, titles and heights and caches positions in sections_;
 * the rect lookups, scrolling and hit tests work from that cache. Layout and offset changes both
 * lead to updateVisible(), which recycles cells that left the view and then fetches the missing
 * ones. Selection and editing state live in the table, not the cells, and are put on cells as they
 * are fetched. Data changes must go through a reload or endUpdates() to refresh the cache.
 */
#include "kit/ui/TableView.h"

#include <algorithm>

namespace kit {

TableView::TableView(Style style) : TableView(Rect{}, style) {}

TableView::TableView(const Rect& frame, Style style) : ScrollView(frame), style_(style) {
    sectionHeaderHeight = style == Style::Plain ? 22 : 18;
    sectionFooterHeight = style == Style::Plain ? 22 : 18;
    alwaysBounceVertical = true;
    backgroundColor = style == Style::Plain ? Color::white() : Color::rgb(239, 239, 244);
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> d) {
    delegate_ = d;
    // The base class gets the same object under its scroll delegate type; an expired pointer locks
    // to null and leaves the base without a delegate.
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(d.lock()));
}

void TableView::setTableHeaderView(std::shared_ptr<View> v) {
    if (headerView_) headerView_->removeFromSuperview();
    headerView_ = std::move(v);
    if (headerView_) addSubview(headerView_);
    // The header's height shifts the top of each section, so cached positions have to be rebuilt.
    // Before the first load this waits, and the data source isn't asked early.
    if (loaded_) computeGeometry();
    setNeedsLayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> v) {
    if (footerView_) footerView_->removeFromSuperview();
    footerView_ = std::move(v);
    if (footerView_) addSubview(footerView_);
    if (loaded_) computeGeometry();
    setNeedsLayout();
}

// ---- Reuse ----

void TableView::registerCell(const std::string& id, std::function<std::shared_ptr<TableViewCell>()> factory) {
    cellPool_.registerFactory(id, std::move(factory));
}

void TableView::registerHeaderFooter(const std::string& id,
                                     std::function<std::shared_ptr<TableHeaderFooterView>()> factory) {
    headerPool_.registerFactory(id, std::move(factory));
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& id) {
    // The count is read before dequeue, as it tells a recycled cell from one newly made by the
    // factory. prepareForReuse is meant for the recycled kind.
    bool pooled = cellPool_.pooled(id) > 0;
    auto cell = cellPool_.dequeue(id);
    if (cell && pooled) cell->prepareForReuse();
    return cell;
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& id, const IndexPath&) {
    if (auto cell = dequeueReusableCell(id)) return cell;
    // Unlike the overload without an index path, this one falls back to a default cell, so callers
    // get a cell even for an unregistered id.
    return std::make_shared<TableViewCell>(TableViewCellStyle::Default, id);
}

std::shared_ptr<TableHeaderFooterView> TableView::dequeueReusableHeaderFooterView(const std::string& id) {
    bool pooled = headerPool_.pooled(id) > 0;
    auto v = headerPool_.dequeue(id);
    if (v && pooled) v->prepareForReuse();
    return v;
}

// ---- Data ----

void TableView::computeGeometry() {
    auto ds = dataSource();
    auto d = delegate();
    sections_.clear();
    double y = headerView_ ? headerView_->frame().height : 0;
    // With no data source, or a negative count, the table has no sections; the header and footer
    // views still count towards the content height.
    int count = ds ? std::max(0, ds->numberOfSections(*this)) : 0;
    for (int s = 0; s < count; ++s) {
        Section sec;
        sec.top = y;
        sec.headerTitle = ds->titleForHeader(*this, s);
        sec.footerTitle = ds->titleForFooter(*this, s);
        auto hh = d ? d->heightForHeader(*this, s) : std::nullopt;
        // The delegate's height comes first. Otherwise the default applies if the section has a
        // title or the style is Grouped, and an untitled Plain section gets 0.
        sec.headerHeight = hh ? *hh : (sec.headerTitle || style_ == Style::Grouped ? sectionHeaderHeight : 0);
        y += std::max(0.0, sec.headerHeight);
        int rows = std::max(0, ds->numberOfRows(*this, s));
        for (int r = 0; r < rows; ++r) {
            auto h = d ? d->heightForRow(*this, IndexPath{s, r}) : std::nullopt;
            double height = std::max(0.0, h ? *h : rowHeight);
            // With a header of 22 at the very top and three rows of 44, the row tops are 22, 66
            // and 110 and the footer starts at 154. The tops rise in order, which the binary
            // search in updateVisible() depends on.
            sec.rowTops.push_back(y);
            sec.rowHeights.push_back(height);
            y += height;
        }
        auto fh = d ? d->heightForFooter(*this, s) : std::nullopt;
        sec.footerHeight = fh ? *fh : (sec.footerTitle || style_ == Style::Grouped ? sectionFooterHeight : 0);
        sec.footerTop = y;
        y += std::max(0.0, sec.footerHeight);
        sec.bottom = y;
        sections_.push_back(std::move(sec));
    }
    if (footerView_) y += footerView_->frame().height;
    setContentSize({bounds().width, y});
    placeTableHeaderFooter();
    // Set last, so a contentOffsetChanged() arriving during the first computation is ignored while
    // the cache is half built.
    loaded_ = true;
}

void TableView::placeTableHeaderFooter() {
    double w = bounds().width;
    if (headerView_) headerView_->setFrame({0, 0, w, headerView_->frame().height});
    if (footerView_) {
        // With no sections the footer view sits directly below the header view, or at 0 without
        // one.
        double top = sections_.empty() ? (headerView_ ? headerView_->frame().height : 0) : sections_.back().bottom;
        footerView_->setFrame({0, top, w, footerView_->frame().height});
    }
}

void TableView::recycle(const IndexPath& ip, const std::shared_ptr<TableViewCell>& cell) {
    // Callers take the cell out of visible_ beforehand. It enters the pool after the delegate
    // call, so a dequeue made inside that callback can't hand out this same cell.
    cell->removeFromSuperview();
    if (auto d = delegate()) d->didEndDisplayingCell(*this, *cell, ip);
    cellPool_.enqueue(cell->reuseIdentifier(), cell);
}

void TableView::reloadData() {
    auto keep = weak_from_this().lock();
    // The visible cells are moved to a local first, so delegate callbacks during recycling find
    // the table already without them.
    auto visible = std::move(visible_);
    visible_.clear();
    for (auto& [ip, cell] : visible) recycle(ip, cell);
    for (auto& [s, v] : headers_) v->removeFromSuperview();
    for (auto& [s, v] : footers_) v->removeFromSuperview();
    headers_.clear();
    footers_.clear();
    selected_.clear();
    computeGeometry();
    // Keep the offset inside the new content.
    Point o = contentOffset();
    Point mx = maximumContentOffset();
    // A drag in progress keeps its offset, even past the new maximum.
    if (!isDragging() && o.y > mx.y) setContentOffset({o.x, mx.y});
    setNeedsLayout();
    callReloadHook();
}

void TableView::reloadRows(const std::vector<IndexPath>& rows, RowAnimation) {
    // Only the given rows are asked for new cells.
    for (auto& ip : rows) {
        auto it = visible_.find(ip);
        // A row out of view has no cell to replace; it will be fetched with current data when it
        // scrolls in.
        if (it == visible_.end()) continue;
        // Copying the pointer keeps the cell alive once its entry is erased. The row, now missing
        // from visible_, gets a new cell at the next layout.
        auto cell = it->second;
        visible_.erase(it);
        recycle(ip, cell);
    }
    computeGeometry();
    setNeedsLayout();
}

// This and the four methods below ignore their index lists and read everything again, which also
// clears the selection. The data source must already hold the changed data when they are called.
void TableView::reloadSections(const std::vector<int>&, RowAnimation) { reloadData(); }
void TableView::insertRows(const std::vector<IndexPath>&, RowAnimation) { reloadData(); }
void TableView::deleteRows(const std::vector<IndexPath>&, RowAnimation) { reloadData(); }
void TableView::insertSections(const std::vector<int>&, RowAnimation) { reloadData(); }
void TableView::deleteSections(const std::vector<int>&, RowAnimation) { reloadData(); }

void TableView::endUpdates() {
    computeGeometry();
    // Visible cells move to their new positions without being fetched again, so changed heights
    // take effect while cell contents stay. A row that no longer exists loses its cell in the next
    // updateVisible().
    for (auto& [ip, cell] : visible_) cell->setFrame(rectForRow(ip));
    setNeedsLayout();
}

int TableView::numberOfRows(int section) const {
    // Answers come from the cached geometry, so before the first load the count is 0.
    if (section < 0 || section >= int(sections_.size())) return 0;
    return int(sections_[std::size_t(section)].rowHeights.size());
}

int TableView::totalRowCount() const {
    int total = 0;
    for (const auto& s : sections_) total += int(s.rowHeights.size());
    return total;
}

Rect TableView::rectForRow(const IndexPath& ip) const {
    // An unknown section or row gives an empty rect instead of an out-of-range access.
    if (ip.section < 0 || ip.section >= int(sections_.size())) return {};
    const auto& s = sections_[std::size_t(ip.section)];
    if (ip.row < 0 || ip.row >= int(s.rowTops.size())) return {};
    return {0, s.rowTops[std::size_t(ip.row)], bounds().width, s.rowHeights[std::size_t(ip.row)]};
}

Rect TableView::rectForSection(int section) const {
    if (section < 0 || section >= int(sections_.size())) return {};
    const auto& s = sections_[std::size_t(section)];
    return {0, s.top, bounds().width, s.bottom - s.top};
}

Rect TableView::rectForHeader(int section) const {
    if (section < 0 || section >= int(sections_.size())) return {};
    const auto& s = sections_[std::size_t(section)];
    return {0, s.top, bounds().width, s.headerHeight};
}

Rect TableView::rectForFooter(int section) const {
    if (section < 0 || section >= int(sections_.size())) return {};
    const auto& s = sections_[std::size_t(section)];
    return {0, s.footerTop, bounds().width, s.footerHeight};
}

Rect TableView::floatingHeaderRect(int section) const {
    Rect r = rectForHeader(section);
    if (style_ != Style::Plain) return r;
    // Plain headers stay at the top while their section scrolls under them.
    const auto& s = sections_[std::size_t(section)];
    double top = contentOffset().y + contentInset().top;
    // Take a header 22 high at 100 in a section whose footer starts at 400. With the top at 50 it
    // rests at 100, at 200 it floats at 200, and at 390 it is held at 378, so the end of the
    // section pushes it out of view.
    double y = std::max(r.y, std::min(top, s.footerTop - r.height));
    return {r.x, y, r.width, r.height};
}

// ---- Visible rows ----

std::shared_ptr<View> TableView::makeSupplementary(int section, bool header) {
    auto d = delegate();
    // A view from the delegate wins; the standard view is built when there is no delegate or it
    // returns null.
    auto v = d ? (header ? d->viewForHeader(*this, section) : d->viewForFooter(*this, section)) : nullptr;
    if (v) return v;
    const auto& s = sections_[std::size_t(section)];
    const auto& title = header ? s.headerTitle : s.footerTitle;
    auto hv = std::make_shared<TableHeaderFooterView>();
    if (title) hv->textLabel()->setText(*title);
    // An untitled Grouped header or footer is just a gap, so the table's background shows through.
    if (!title && style_ == Style::Grouped) hv->backgroundColor = Color::clear();
    return hv;
}

void TableView::updateVisible() {
    if (!loaded_) computeGeometry();
    auto ds = dataSource();
    // Delegate and data source calls below may drop the last outside reference; this one keeps the
    // table alive until the pass is done.
    auto keep = weak_from_this().lock();
    Rect visible = shownBounds();
    double w = visible.width;
    if (contentSize().width != w) setContentSize({w, contentSize().height});
    placeTableHeaderFooter();

    std::set<IndexPath> wanted;
    for (int s = 0; s < int(sections_.size()); ++s) {
        const auto& sec = sections_[std::size_t(s)];
        if (sec.bottom <= visible.y || sec.top >= visible.maxY()) continue;
        // Finds the first row starting below the visible top, then steps back one to the row that
        // may cross it. With tops 22, 66 and 110 and a visible top of 70, the search stops at 110
        // and r becomes 1. A visible top inside the header gives 0.
        auto first = std::upper_bound(sec.rowTops.begin(), sec.rowTops.end(), visible.y);
        std::size_t r = first == sec.rowTops.begin() ? 0 : std::size_t(first - sec.rowTops.begin()) - 1;
        for (; r < sec.rowTops.size() && sec.rowTops[r] < visible.maxY(); ++r) {
            // Rows of zero height get no cell, and a row merely touching the visible top doesn't
            // count as in view.
            if (sec.rowHeights[r] > 0 && sec.rowTops[r] + sec.rowHeights[r] > visible.y) wanted.insert({s, int(r)});
        }
    }
    // Recycling comes before fetching, so cells that just left the view are in the pool when the
    // data source dequeues for the new rows.
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (wanted.count(it->first)) {
            ++it;
            continue;
        }
        auto ip = it->first;
        auto cell = it->second;
        it = visible_.erase(it);
        recycle(ip, cell);
    }
    for (const auto& ip : wanted) {
        auto it = visible_.find(ip);
        if (it != visible_.end()) {
            it->second->setFrame(rectForRow(ip));
            continue;
        }
        if (!ds) break;
        auto cell = ds->cellForRow(*this, ip);
        // A row without a cell stays blank and isn't recorded, so the next pass asks for it again.
        if (!cell) continue;
        cell->setFrame(rectForRow(ip));
        // A recycled cell may still carry another row's state, so selection and editing are set
        // from the table.
        cell->setSelected(selected_.count(ip) > 0);
        cell->setEditing(editing_);
        // Index 0 puts cells behind the section headers and footers.
        insertSubview(cell, 0);
        visible_[ip] = cell;
        // Told once the cell is placed and recorded, so cellForRow() already finds it from inside
        // this callback.
        if (auto d = delegate()) d->willDisplayCell(*this, *cell, ip);
    }

    // Section headers and footers in view.
    for (int s = 0; s < int(sections_.size()); ++s) {
        const auto& sec = sections_[std::size_t(s)];
        for (bool header : {true, false}) {
            auto& map = header ? headers_ : footers_;
            Rect r = header ? floatingHeaderRect(s) : rectForFooter(s);
            // A positive height alone isn't enough: a title, a delegate or the Grouped style is
            // needed too.
            bool show = r.height > 0 && r.y < visible.maxY() && r.maxY() > visible.y &&
                        (header ? (sec.headerTitle || delegate() || style_ == Style::Grouped)
                                : (sec.footerTitle || delegate() || style_ == Style::Grouped));
            auto it = map.find(s);
            if (!show) {
                if (it != map.end()) {
                    // Views that leave the screen are dropped here, not pooled; coming back into
                    // view makes a new one.
                    it->second->removeFromSuperview();
                    map.erase(it);
                }
                continue;
            }
            if (it == map.end()) {
                auto v = makeSupplementary(s, header);
                addSubview(v);
                it = map.emplace(s, v).first;
            }
            it->second->setFrame(r);
            // Floating headers must cover the rows sliding beneath them, including cells added in
            // this same pass.
            if (header) bringSubviewToFront(it->second);
        }
    }
}

void TableView::layoutSubviews() { updateVisible(); }

void TableView::contentOffsetChanged() {
    // Before the first load there is no geometry to work from; layoutSubviews() starts it instead.
    if (loaded_) updateVisible();
}

std::shared_ptr<TableViewCell> TableView::cellForRow(const IndexPath& ip) { return visible_.cellAt(ip); }

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() {
    // Pending layout runs first, so the answer matches the current offset and data.
    layoutIfNeeded();
    return visible_.cells();
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
    layoutIfNeeded();
    return visible_.indexPaths();
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const {
    return visible_.indexPathOf(cell);
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point p) const {
    for (int s = 0; s < int(sections_.size()); ++s) {
        const auto& sec = sections_[std::size_t(s)];
        for (std::size_t r = 0; r < sec.rowTops.size(); ++r) {
            // Only y counts. The lower edge is excluded, so with rows starting at 22 and 66, a
            // point at 66 belongs to the second. Points in headers, footers or empty space give no
            // row.
            if (p.y >= sec.rowTops[r] && p.y < sec.rowTops[r] + sec.rowHeights[r]) return IndexPath{s, int(r)};
        }
    }
    return std::nullopt;
}

std::shared_ptr<View> TableView::headerViewForSection(int section) {
    layoutIfNeeded();
    auto it = headers_.find(section);
    return it == headers_.end() ? nullptr : it->second;
}

std::shared_ptr<View> TableView::footerViewForSection(int section) {
    layoutIfNeeded();
    auto it = footers_.find(section);
    return it == footers_.end() ? nullptr : it->second;
}

// ---- Scrolling and selection ----

void TableView::scrollToRow(const IndexPath& ip, ScrollPosition position, bool animated) {
    if (!loaded_) computeGeometry();
    Rect r = rectForRow(ip);
    // An empty rect at 0 marks an unknown row and ends the call. The first row is exempt, since it
    // can really lie at 0.
    if (r.height <= 0 && r.y == 0 && !(ip.section == 0 && ip.row == 0)) return;
    double h = bounds().height;
    double y = contentOffset().y;
    switch (position) {
        case ScrollPosition::Top: y = r.y; break;
        case ScrollPosition::Middle: y = r.midY() - h / 2; break;
        case ScrollPosition::Bottom: y = r.maxY() - h; break;
        case ScrollPosition::None:
            // Moves as little as possible: at offset 0 in a table 480 high, a row from 500 to 544
            // scrolls to 64, and a row fully in view causes no movement.
            if (r.y < y) y = r.y;
            else if (r.maxY() > y + h) y = r.maxY() - h;
            break;
    }
    Point mn = minimumContentOffset(), mx = maximumContentOffset();
    setContentOffset({contentOffset().x, std::clamp(y, mn.y, mx.y)}, animated);
    // Laying out now creates the cell for the row; userSelectRow() depends on that when it calls
    // cellForRow() right after an unanimated scroll.
    layoutIfNeeded();
}

void TableView::selectRow(const std::optional<IndexPath>& ip, bool animated, ScrollPosition position) {
    // Passing no index path clears the selection even when multiple selection is allowed. The row
    // delegate methods aren't called for programmatic selection, in contrast to userSelectRow().
    if (!allowsMultipleSelection || !ip) {
        for (auto& old : selected_) {
            if (auto c = cellForRow(old)) c->setSelected(false, animated);
        }
        selected_.clear();
    }
    if (!ip) return;
    // Recorded before scrolling, so a cell fetched on the way is already created as selected.
    selected_.insert(*ip);
    if (position != ScrollPosition::None) scrollToRow(*ip, position, animated);
    if (auto c = cellForRow(*ip)) c->setSelected(true, animated);
}

void TableView::deselectRow(const IndexPath& ip, bool animated) {
    selected_.erase(ip);
    if (auto c = cellForRow(ip)) c->setSelected(false, animated);
}

std::optional<IndexPath> TableView::indexPathForSelectedRow() const {
    if (selected_.empty()) return std::nullopt;
    // With several rows selected this is whichever one the container holds first, which need not
    // be the last one tapped.
    return *selected_.begin();
}

std::vector<IndexPath> TableView::indexPathsForSelectedRows() const { return {selected_.begin(), selected_.end()}; }

void TableView::setEditing(bool editing, bool animated) {
    editing_ = editing;
    // Cells in view change now; later ones get editing_ when updateVisible() fetches them.
    for (auto& [ip, c] : visible_) c->setEditing(editing, animated);
}

bool TableView::userSelectRow(const IndexPath& ip) {
    if (!userInteractionEnabled || !isVisible()) return false;
    if (editing_ ? !allowsSelectionDuringEditing : !allowsSelection) return false;
    if (ip.section < 0 || ip.section >= numberOfSections() || ip.row < 0 || ip.row >= numberOfRows(ip.section)) {
        return false;
    }
    auto keep = weak_from_this().lock();
    scrollToRow(ip, ScrollPosition::None, false);
    auto d = delegate();
    if (d && !d->shouldHighlightRow(*this, ip)) return false;
    if (auto c = cellForRow(ip)) {
        c->setHighlighted(true);
        c->setHighlighted(false);
    }
    // The delegate may send the selection to another row or refuse it with no value, so the steps
    // below use target and not ip.
    std::optional<IndexPath> target = d ? d->willSelectRow(*this, ip) : ip;
    if (!target) return false;
    if (!allowsMultipleSelection) {
        // Works on a copy, because deselectRow() erases from selected_ and would break a loop
        // running over it.
        auto old = selected_;
        for (auto& o : old) {
            // Tapping the selected row again leaves it selected, without a deselect call, and
            // still sends didSelectRow.
            if (o == *target) continue;
            deselectRow(o, false);
            if (d) d->didDeselectRow(*this, o);
        }
    } else if (selected_.count(*target)) {
        // With multiple selection, a tap on a selected row turns it off; this still counts as a
        // handled tap and returns true.
        deselectRow(*target, false);
        if (d) d->didDeselectRow(*this, *target);
        return true;
    }
    selected_.insert(*target);
    if (auto c = cellForRow(*target)) c->setSelected(true);
    if (d) d->didSelectRow(*this, *target);
    return true;
}

std::vector<TableViewRowAction> TableView::swipeActions(const IndexPath& ip) {
    auto ds = dataSource();
    if (!ds || !ds->canEditRow(*this, ip)) return {};
    auto d = delegate();
    if (d) {
        auto actions = d->editActionsForRow(*this, ip);
        // Custom actions replace the standard one and skip the editing style check. Without them,
        // a style other than Delete means no actions.
        if (!actions.empty()) return actions;
        if (d->editingStyleForRow(*this, ip) != TableViewCellEditingStyle::Delete) return {};
    }
    TableViewRowAction del;
    del.style = TableViewRowAction::Style::Destructive;
    del.title = (d ? d->titleForDeleteConfirmationButton(*this, ip) : std::nullopt).value_or("Delete");
    // The action may outlive the table, so the handler holds it weakly and does nothing once the
    // table is gone.
    std::weak_ptr<View> weak = weak_from_this();
    del.handler = [weak](const IndexPath& at) {
        auto self = std::static_pointer_cast<TableView>(weak.lock());
        if (!self) return;
        // The data source is looked up when the action runs, so one set later is used. It has to
        // remove the row and update the table itself; nothing is reloaded here.
        if (auto ds = self->dataSource()) ds->commitEditingStyle(*self, TableViewCellEditingStyle::Delete, at);
    };
    return {del};
}

void TableView::userTapAccessory(const IndexPath& ip) {
    if (auto d = delegate()) d->accessoryButtonTapped(*this, ip);
}

}  // namespace kit
