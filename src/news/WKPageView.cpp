/*
 * Joins the channel menu to a row of pages that scroll sideways. reloadData tears everything down
 * and rebuilds it, the menu first, because its records decide how many pages there are. After that
 * the scroll offset drives the view: scrollViewDidScroll works out the current page, adds and
 * removes page cells, moves the underline and, during a swipe, blends the titles. A tap on the
 * menu moves the offset instead. Both a tap and the end of a swipe lead to updateData, which may
 * refresh the page.
 */
#include "src/news/WKPageView.h"

#include <cmath>

#include "kit/foundation/RunLoop.h"
#include "kit/services/Analytics.h"

namespace client {

namespace {

constexpr double kMenuHeightFallback = 30;
constexpr double kMenuWidthFallback = 60;
constexpr double kMenuRightGap = 58;

}  // namespace

void WKPageView::didMoveToSuperview() { reloadData(); }

// The delegate is asked once and its answer kept, even across reloadData. Zero stands for not
// asked yet, so an answer of 0 is asked for again.
double WKPageView::menuViewHeight() {
    if (menuViewHeight_ == 0) {
        std::optional<double> answered;
        if (auto d = delegate.lock()) answered = d->pageViewHeightForMenuView(*this);
        menuViewHeight_ = answered.value_or(kMenuHeightFallback);
    }
    return menuViewHeight_;
}

void WKPageView::reloadData() {
    clearAllData();
    addMenuView();
    addScrollView();
}

void WKPageView::clearAllData() {
    // Runs before the new views are made, while the weak references still point at the old ones.
    if (auto scroll = scrollView.lock()) scroll->removeAllSubviews();
    for (auto& [index, cell] : displayCells) cell->removeFromSuperview();
    displayCells.clear();
    reusePool.clear();
    cellFrames.clear();
    if (auto menu = menuView.lock()) menu->removeFromSuperview();
    if (auto scroll = scrollView.lock()) scroll->removeFromSuperview();
    page = 0;
}

void WKPageView::addMenuView() {
    auto ds = dataSource.lock();
    auto d = delegate.lock();
    std::vector<NewsTagPtr> records = ds ? ds->menuItemsForMenuViewInPageView(*this) : std::vector<NewsTagPtr>{};
    std::optional<kit::Color> background, normal, selected;
    std::optional<double> normalSize, selectedSize;
    if (d) {
        background = d->backgroundColorOfMenuViewInPageView(*this);
        normal = d->titleColorOfMenuItemInPageView(*this, 0);
        selected = d->titleColorOfMenuItemInPageView(*this, 1);
        normalSize = d->titleSizeOfMenuItemInPageView(*this, 0);
        selectedSize = d->titleSizeOfMenuItemInPageView(*this, 1);
    }
    auto menu = std::make_shared<WKMenuView>(kit::Rect{10, 0, frame().width - kMenuRightGap, menuViewHeight()},
                                             std::move(records), background, normalSize.value_or(15),
                                             selectedSize.value_or(18), normal, selected);
    // Set before addSubview, because attaching the menu builds its items, and they ask this pager
    // for their widths. The pager must itself be owned by a shared_ptr.
    menu->delegate = std::static_pointer_cast<WKMenuViewDelegate>(
        std::static_pointer_cast<WKPageView>(shared_from_this()));
    addSubview(menu);
    menuView = menu;
    if (!ds) return;
    // One cell for each channel is requested up front so that dequeueReusableCellWithIdentifier
    // can find it later. Null answers are skipped, so a position in the pool need not equal the
    // page index.
    for (std::size_t i = 0; i < menu->items.size(); ++i) {
        if (auto cell = ds->pageViewCellForIndex(*this, int(i))) reusePool.push_back(cell);
    }
}

void WKPageView::addScrollView() {
    const double w = frame().width, h = frame().height - menuViewHeight();
    auto scroll = std::make_shared<kit::ScrollView>(kit::Rect{0, menuViewHeight(), w, h});
    scroll->showsHorizontalScrollIndicator = false;
    scroll->showsVerticalScrollIndicator = false;
    scroll->pagingEnabled = true;
    scroll->setDelegate(std::static_pointer_cast<kit::ScrollViewDelegate>(
        std::static_pointer_cast<WKPageView>(shared_from_this())));
    scrollView = scroll;
    auto menu = menuView.lock();
    const std::size_t n = menu ? menu->items.size() : 0;
    auto ds = dataSource.lock();
    // Every page gets its frame now, but just the first gets its cell; layoutItems adds the others
    // as they scroll in. At width 375 the third page lies at x = 750.
    for (std::size_t i = 0; i < n; ++i) {
        cellFrames.push_back({double(i) * w, 0, w, h});
        if (i != 0 || !ds) continue;
        if (auto cell = ds->pageViewCellForIndex(*this, 0)) {
            cell->setFrame(cellFrames[0]);
            scroll->addSubview(cell);
            displayCells[0] = cell;
        }
    }
    scroll->setContentSize({double(n) * w, h});
    scroll->bounces = false;
    addSubview(scroll);
}

// The cell stays in the pool, so asking again for the same identifier returns the same cell. Where
// two share an identifier, the first wins.
std::shared_ptr<WKPageCell> WKPageView::dequeueReusableCellWithIdentifier(const std::string& identifier) const {
    for (const auto& cell : reusePool) {
        if (cell->identifier == identifier) return cell;
    }
    return nullptr;
}

bool WKPageView::isInScreen(const kit::Rect& f) const {
    auto scroll = scrollView.lock();
    if (!scroll) return false;
    const double x = scroll->contentOffset().x;
    // Pages that merely touch an edge do not count. With width 375 and offset 375, the first page
    // ends at 375 and the third starts at 750, so just the second is in; midway through a swipe
    // two are.
    return f.x + f.width > x && f.x - x < scroll->frame().width;
}

void WKPageView::layoutItems() {
    auto scroll = scrollView.lock();
    auto ds = dataSource.lock();
    if (!scroll || !ds) return;
    for (std::size_t i = 0; i < cellFrames.size(); ++i) {
        const int index = int(i);
        const bool shown = displayCells.count(index) != 0;
        if (isInScreen(cellFrames[i]) && !shown) {
            auto cell = ds->pageViewCellForIndexType(*this, index, 2);
            // Nothing is recorded for a missing cell, so the data source is asked again at the
            // next scroll.
            if (!cell) continue;
            cell->setFrame(cellFrames[i]);
            scroll->addSubview(cell);
            displayCells[index] = cell;
        } else if (!isInScreen(cellFrames[i]) && shown) {
            displayCells[index]->removeFromSuperview();
            displayCells.erase(index);
        }
    }
}

double WKPageView::itemWidth(int index) {
    auto menu = menuView.lock();
    if (!menu) return kMenuWidthFallback;
    return menuViewWidthForItemAtIndex(*menu, index).value_or(kMenuWidthFallback);
}

void WKPageView::scrollViewDidScroll(kit::ScrollView& scroll) {
    const double x = scroll.contentOffset().x, w = scroll.frame().width;
    if (w <= 0) return;
    // Rounds to the nearest page, a half going up: at width 375, offset 180 gives page 0 and 200
    // gives page 1. It is set before the calls below because the underline's width depends on it.
    page = int(std::floor((x - w / 2) / w)) + 1;
    layoutItems();
    auto menu = menuView.lock();
    if (!menu) return;
    if (menu->sliderView) {
        const double iw = itemWidth(page);
        const kit::Rect f = menu->sliderView->frame();
        // The bar is half the item's width plus 10, centred under the title. With items of 76 on
        // the second page it starts at 19 + 76 - 5 = 90 and is 48 wide, so its middle is 114, that
        // of the item spanning 76 to 152.
        menu->sliderView->setFrame({iw / 4 + iw * x / w - 5, f.y, iw / 2 + 10, f.height});
    }
    // Only a drag turns blending on. After a tap the menu sets the two titles itself, and blending
    // would also colour those passed on the way.
    if (animate) menu->slideMenuAtProgress(x / w);
}

void WKPageView::scrollViewWillBeginDragging(kit::ScrollView&) { animate = true; }

void WKPageView::scrollViewDidEndDecelerating(kit::ScrollView&) { updateData(); }

void WKPageView::menuViewDidSelesctedIndex(WKMenuView& menu, int index) {
    if (index >= 0 && std::size_t(index) < menu.items.size() && menu.items[std::size_t(index)]) {
        kit::Analytics::event("News_Tag_Click", menu.items[std::size_t(index)]->tagName);
    }
    // Cleared before the offset moves, since scrollViewDidScroll reads it.
    animate = false;
    if (auto scroll = scrollView.lock()) {
        scroll->setContentOffset({double(index) * scroll->frame().width, 0}, toAnimate_ || !setted_);
    }
    updateData();
}

// Always gives a width, so under this pager the menu's own default of 76 is not used; the fallback
// is 60.
std::optional<double> WKPageView::menuViewWidthForItemAtIndex(WKMenuView&, int index) {
    std::optional<double> answered;
    if (auto d = delegate.lock()) answered = d->pageViewWidthForMenuItemAtIndex(*this, index);
    return answered.value_or(kMenuWidthFallback);
}

void WKPageView::updateData() {
    auto ds = dataSource.lock();
    if (!ds || cellFrames.empty()) return;
    // Copied so that both calls to the data source get the same index, even if page changes
    // between them.
    const int p = page;
    auto cell = ds->pageViewCellForIndexType(*this, p, 2);
    // The data source decides: when it answers false, the list is neither scrolled to its top nor
    // refreshed.
    if (!cell || !ds->updateDataForIndex(p)) return;
    if (auto list = cell->pageList()) list->setContentOffset({0, 0}, true);
    // The refresh waits for kRefreshDelay after the scroll to the top is started. Weak references
    // let the pager or the cell go in the meantime, and the refresh is then dropped.
    std::weak_ptr<WKPageView> weak = std::static_pointer_cast<WKPageView>(shared_from_this());
    std::weak_ptr<WKPageCell> weakCell = cell;
    kit::RunLoop::main().schedule(kRefreshDelay, [weak, weakCell] {
        auto self = weak.lock();
        auto c = weakCell.lock();
        if (self && c) self->pageRefresh(c);
    });
}

void WKPageView::pageRefresh(const std::shared_ptr<WKPageCell>& cell) { cell->beginPullRefresh(); }

}  // namespace client
