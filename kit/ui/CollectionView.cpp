/*
 * Shows the items and supplementary views that meet the visible rectangle and pools the others for
 * reuse. prepareLayout takes counts from the data source and has the layout work out its
 * attributes; updateVisible compares these with what is on screen, pools what has left and asks
 * the data source for what is new. Shown cells, supplementary views and the selection are keyed by
 * index path, so after the data changes, reloadData or moveItem must run to bring those keys back
 * in step.
 */
#include "kit/ui/CollectionView.h"

#include <algorithm>

#include "kit/foundation/RunLoop.h"
#include "kit/ui/CollectionViewFlowLayout.h"

namespace kit {

CollectionView::CollectionView(const Rect& frame, std::shared_ptr<CollectionViewLayout> layout)
    : ScrollView(frame), layout_(layout ? std::move(layout) : std::make_shared<CollectionViewFlowLayout>()) {
    // Set from the first layout only; setCollectionViewLayout leaves the bounce as it is.
    if (auto flow = flowLayout()) {
        alwaysBounceVertical = flow->scrollDirection == CollectionViewFlowLayout::Direction::Vertical;
    }
}

void CollectionView::setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout) {
    // Ignoring null here, with the constructor's flow layout as default, keeps layout_ usable
    // without checks elsewhere.
    if (!layout) return;
    layout_ = std::move(layout);
    layout_->invalidate();
    setNeedsLayout();
}

std::shared_ptr<CollectionViewFlowLayout> CollectionView::flowLayout() const {
    return std::dynamic_pointer_cast<CollectionViewFlowLayout>(layout_);
}

// The delegate is held twice: with its full type here, and as a plain scroll delegate in the base
// class. An expired one leaves the base class with none.
void CollectionView::setDelegate(std::weak_ptr<CollectionViewDelegate> d) {
    delegate_ = d;
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(d.lock()));
}

void CollectionView::registerCell(const std::string& id, std::function<std::shared_ptr<CollectionViewCell>()> f) {
    cellPool_.registerFactory(id, std::move(f));
}

void CollectionView::registerSupplementary(const std::string& kind, const std::string& id,
                                           std::function<std::shared_ptr<CollectionReusableView>()> f) {
    supplementaryPools_[kind].registerFactory(id, std::move(f));
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCell(const std::string& id, const IndexPath&) {
    // Read before dequeue, because afterwards a reused cell looks the same as one just made, and
    // only a reused one gets prepareForReuse.
    bool pooled = cellPool_.pooled(id) > 0;
    auto cell = cellPool_.dequeue(id);
    if (!cell) cell = std::make_shared<CollectionViewCell>();
    else if (pooled) cell->prepareForReuse();
    // The identifier names the pool the cell goes back to when it leaves the screen.
    cell->reuseIdentifier_ = id;
    return cell;
}

std::shared_ptr<CollectionReusableView> CollectionView::dequeueReusableSupplementaryView(const std::string& kind,
                                                                                         const std::string& id,
                                                                                         const IndexPath&) {
    // A kind never registered gets an empty pool here, and the caller a plain reusable view.
    auto& pool = supplementaryPools_[kind];
    bool pooled = pool.pooled(id) > 0;
    auto v = pool.dequeue(id);
    if (!v) v = std::make_shared<CollectionReusableView>();
    else if (pooled) v->prepareForReuse();
    v->reuseIdentifier_ = id;
    return v;
}

// The counts are filled before the layout prepares, since it is handed this view and can ask for
// them. Negative counts become zero, and no data source means no sections.
void CollectionView::prepareLayout() {
    auto ds = dataSource();
    counts_.clear();
    int sections = ds ? std::max(0, ds->numberOfSections(*this)) : 0;
    for (int s = 0; s < sections; ++s) counts_.push_back(std::max(0, ds->numberOfItems(*this, s)));
    layout_->prepare(*this);
    setContentSize(layout_->contentSize());
}

void CollectionView::reloadData() {
    // Holds the view until the end, in case the data source or the reload hook lets go of its last
    // owner. It is merely empty when no shared_ptr owns the view.
    auto keep = weak_from_this().lock();
    for (auto& [ip, cell] : visible_) {
        cell->removeFromSuperview();
        cellPool_.enqueue(cell->reuseIdentifier(), cell);
    }
    visible_.clear();
    for (auto& [key, v] : supplementary_) {
        v->removeFromSuperview();
        supplementaryPools_[key.first].enqueue(v->reuseIdentifier(), v);
    }
    supplementary_.clear();
    // The selection is dropped without telling the delegate.
    selected_.clear();
    layout_->invalidate();
    prepareLayout();
    Point o = contentOffset(), mx = maximumContentOffset();
    // Shorter content can leave the offset past the end: without insets, 900 points of content in
    // a 600 point view pull an offset of 1400 back to 300. A drag in progress is left alone.
    if (!isDragging() && (o.y > mx.y || o.x > mx.x)) setContentOffset({std::min(o.x, mx.x), std::min(o.y, mx.y)});
    setNeedsLayout();
    callReloadHook();
}

// Reloads everything after the updates, so the selection is lost too. The completion is posted to
// the main run loop and so runs after this call has returned, with true.
void CollectionView::performBatchUpdates(const std::function<void()>& updates, std::function<void(bool)> completion) {
    if (updates) updates();
    reloadData();
    if (completion) RunLoop::main().post([completion = std::move(completion)] { completion(true); });
}

// The data source must have moved the item already, as prepareLayout asks it for counts again.
// Shown cells are kept and only change index path; the next layout pass gives them their frames.
void CollectionView::moveItem(const IndexPath& from, const IndexPath& to) {
    if (from == to) return;
    // Where an index path ends up once `from` has left its section and
    // arrived at `to`.
    auto shifted = [&](IndexPath ip) {
        // The removal is counted before the insertion because `to` is a place in the list without
        // the moved item. Moving row 1 to row 3 turns row 2 into 1 and row 3 into 2, while row 4
        // drops to 3 and returns to 4.
        if (ip.section == from.section && ip.row > from.row) --ip.row;
        if (ip.section == to.section && ip.row >= to.row) ++ip.row;
        return ip;
    };
    VisibleCells<CollectionViewCell> moved;
    // Built in a second map, since renaming in place could overwrite a neighbour's entry.
    for (auto& [ip, cell] : visible_) moved[ip == from ? to : shifted(ip)] = cell;
    visible_.swap(moved);
    std::set<IndexPath> selected;
    for (const IndexPath& ip : selected_) selected.insert(ip == from ? to : shifted(ip));
    selected_.swap(selected);
    layout_->invalidate();
    prepareLayout();
    setNeedsLayout();
}

int CollectionView::totalRowCount() const {
    int total = 0;
    for (int c : counts_) total += c;
    return total;
}

// Gives the count from the last prepareLayout, and zero for a section out of range.
int CollectionView::numberOfItems(int section) const {
    return section >= 0 && section < int(counts_.size()) ? counts_[std::size_t(section)] : 0;
}

std::optional<LayoutAttributes> CollectionView::layoutAttributesForItem(const IndexPath& ip) {
    if (!layout_->isValid()) prepareLayout();
    return layout_->attributesForItem(ip);
}

// What leaves goes first, so that its views are in the pools when the data source is asked for new
// ones.
void CollectionView::updateVisible() {
    if (!layout_->isValid()) prepareLayout();
    auto keep = weak_from_this().lock();
    auto ds = dataSource();
    auto d = delegate();
    std::map<IndexPath, LayoutAttributes> wantedItems;
    std::map<std::pair<std::string, IndexPath>, LayoutAttributes> wantedSupp;
    for (auto& a : layout_->attributesInRect(shownBounds())) {
        if (a.hidden) continue;
        if (a.kind.empty()) wantedItems[a.indexPath] = a;
        else wantedSupp[{a.kind, a.indexPath}] = a;
    }
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (wantedItems.count(it->first)) {
            ++it;
            continue;
        }
        // Copied because erasing destroys the entry, while the delegate and the pool still need
        // both. The cell is pooled only after the delegate has seen it.
        auto ip = it->first;
        auto cell = it->second;
        it = visible_.erase(it);
        cell->removeFromSuperview();
        if (d) d->didEndDisplayingCell(*this, *cell, ip);
        cellPool_.enqueue(cell->reuseIdentifier(), cell);
    }
    for (auto it = supplementary_.begin(); it != supplementary_.end();) {
        if (wantedSupp.count(it->first)) {
            ++it;
            continue;
        }
        it->second->removeFromSuperview();
        supplementaryPools_[it->first.first].enqueue(it->second->reuseIdentifier(), it->second);
        it = supplementary_.erase(it);
    }
    for (auto& [ip, a] : wantedItems) {
        auto it = visible_.find(ip);
        if (it != visible_.end()) {
            it->second->setFrame(a.frame);
            continue;
        }
        if (!ds) break;
        auto cell = ds->cellForItem(*this, ip);
        if (!cell) continue;
        cell->setFrame(a.frame);
        // A reused cell may still carry the look of its former item, so the selection is applied
        // afresh.
        cell->setSelected(selected_.count(ip) > 0);
        // Cells go in at the bottom, under the headers and footers, which are added on top.
        insertSubview(cell, 0);
        visible_[ip] = cell;
        if (d) d->willDisplayCell(*this, *cell, ip);
    }
    for (auto& [key, a] : wantedSupp) {
        auto it = supplementary_.find(key);
        if (it == supplementary_.end()) {
            auto v = ds ? ds->viewForSupplementary(*this, key.first, key.second) : nullptr;
            // A null view is not remembered, so the data source is asked again at the next pass.
            if (!v) continue;
            addSubview(v);
            it = supplementary_.emplace(key, v).first;
        }
        it->second->setFrame(a.frame);
    }
}

void CollectionView::layoutSubviews() {
    // A new width changes where a flow layout wraps.
    if (layout_->isValid() && contentSize().width != bounds().width && flowLayout() &&
        flowLayout()->scrollDirection == CollectionViewFlowLayout::Direction::Vertical) {
        // updateVisible then finds the layout invalid and prepares it for the new width before
        // placing cells.
        layout_->invalidate();
    }
    updateVisible();
}

// Off screen (not in a window) the cells wait for the next layout pass, as
// they do on a real device: a carousel turning on a covered tab realises no
// cells until it shows again, or until someone asks for them.
void CollectionView::contentOffsetChanged() {
    // Without a valid layout there are no frames to place by; the next updateVisible prepares one
    // and reads the offset then.
    if (!layout_->isValid()) return;
    if (window()) updateVisible();
    else setNeedsLayout();
}

// Off a window, scrolling only marks the layout as needed, so the pass is run here first. An item
// that is not shown gives null.
std::shared_ptr<CollectionViewCell> CollectionView::cellForItem(const IndexPath& ip) {
    if (!window()) layoutIfNeeded();
    return visible_.cellAt(ip);
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() {
    layoutIfNeeded();
    return visible_.cells();
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() {
    layoutIfNeeded();
    return visible_.indexPaths();
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell& cell) const {
    return visible_.indexPathOf(cell);
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(Point p) {
    if (!layout_->isValid()) prepareLayout();
    // The layout is asked for a one point square, which can touch neighbours, so each frame is
    // checked against the point itself. Headers and footers are skipped.
    for (auto& a : layout_->attributesInRect({p.x, p.y, 1, 1})) {
        if (a.kind.empty() && a.frame.contains(p)) return a.indexPath;
    }
    return std::nullopt;
}

std::shared_ptr<CollectionReusableView> CollectionView::supplementaryView(const std::string& kind, const IndexPath& ip) {
    layoutIfNeeded();
    auto it = supplementary_.find({kind, ip});
    return it == supplementary_.end() ? nullptr : it->second;
}

// Moves one axis only. For Bottom, an item ending at 1000 in a 600 point high view asks for offset
// 400, which is then held within the scrollable range. None scrolls through scrollRectToVisible
// instead.
void CollectionView::scrollToItem(const IndexPath& ip, ScrollPosition position, bool animated) {
    auto a = layoutAttributesForItem(ip);
    if (!a) return;
    Rect r = a->frame;
    Size b = bounds().size();
    Point o = contentOffset();
    switch (position) {
        case ScrollPosition::Top: o.y = r.y; break;
        case ScrollPosition::CenteredVertically: o.y = r.midY() - b.height / 2; break;
        case ScrollPosition::Bottom: o.y = r.maxY() - b.height; break;
        case ScrollPosition::Left: o.x = r.x; break;
        case ScrollPosition::CenteredHorizontally: o.x = r.midX() - b.width / 2; break;
        case ScrollPosition::Right: o.x = r.maxX() - b.width; break;
        case ScrollPosition::None: scrollRectToVisible(r, animated); return;
    }
    Point mn = minimumContentOffset(), mx = maximumContentOffset();
    setContentOffset({std::clamp(o.x, mn.x, mx.x), std::clamp(o.y, mn.y, mx.y)}, animated);
    if (window()) layoutIfNeeded();
}

// Selects from code, so the delegate is not told. No index path clears the whole selection, even
// when several may be selected.
void CollectionView::selectItem(const std::optional<IndexPath>& ip, bool animated, ScrollPosition position) {
    if (!allowsMultipleSelection || !ip) {
        for (auto& old : selected_) {
            if (auto c = cellForItem(old)) c->setSelected(false);
        }
        selected_.clear();
    }
    if (!ip) return;
    // Recorded before scrolling, so that a cell brought in by the scroll is already made selected.
    selected_.insert(*ip);
    if (position != ScrollPosition::None) scrollToItem(*ip, position, animated);
    if (auto c = cellForItem(*ip)) c->setSelected(true);
}

void CollectionView::deselectItem(const IndexPath& ip, bool) {
    selected_.erase(ip);
    if (auto c = cellForItem(ip)) c->setSelected(false);
}

// The path of a user's tap, with the delegate asked and told. The item is scrolled into view
// before the delegate is asked, so a refused one has still been brought in. Tapping a selected
// item turns it off when several may be selected, and that too returns true.
bool CollectionView::userSelectItem(const IndexPath& ip) {
    if (!allowsSelection || !userInteractionEnabled || !isVisible()) return false;
    if (ip.section < 0 || ip.section >= numberOfSections() || ip.row < 0 || ip.row >= numberOfItems(ip.section)) {
        return false;
    }
    auto keep = weak_from_this().lock();
    scrollToItem(ip, ScrollPosition::None, false);
    auto d = delegate();
    if (d && !d->shouldSelectItem(*this, ip)) return false;
    if (allowsMultipleSelection && selected_.count(ip)) {
        deselectItem(ip, false);
        if (d) d->didDeselectItem(*this, ip);
        return true;
    }
    if (!allowsMultipleSelection) {
        // A copy, because deselectItem erases from selected_ during the loop. The tapped item is
        // passed over: if already selected it stays so, and didSelectItem is called again.
        auto old = selected_;
        for (auto& o : old) {
            if (o == ip) continue;
            deselectItem(o, false);
            if (d) d->didDeselectItem(*this, o);
        }
    }
    selected_.insert(ip);
    if (auto c = cellForItem(ip)) c->setSelected(true);
    if (d) d->didSelectItem(*this, ip);
    return true;
}

}  // namespace kit
