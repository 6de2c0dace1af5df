/*
 * Keeps a loading footer under a scroll view's content and decides from the scroll offset when
 * loading starts. Outside a load, offset changes refresh the stored original inset and the
 * early-load distance, then move the state between idle, pulling and refreshing. Entering the
 * refreshing state widens the bottom inset and runs the callback when the animation ends; leaving
 * it takes the same amount off again. That amount travels between the two steps in
 * lastBottomDelta.
 */
#include "src/ui/TugloadBackFooter.h"

#include <algorithm>

#include "kit/foundation/RunLoop.h"
#include "src/ui/AppShell.h"

namespace client {

namespace {

// Without a shell the network counts as unreachable, which turns early loading off.
bool networkReachable() {
    auto shell = AppShell::shared();
    return shell && shell->currentNetworkStatus() > 0;
}

}  // namespace

// A frame 600 high with a top inset of 64 shows 536 points, so content of 1000 reaches 464 beyond
// it. Then happenOffsetY gives 464 - 64 = 400, and 400 + 600 is indeed the content's end.
double TugloadBackFooter::heightForContentBreakView() const {
    auto scroll = scrollView();
    if (!scroll) return 0;
    kit::EdgeInsets inset = scrollViewOriginalInset();
    double visible = scroll->frame().height - inset.bottom - inset.top;
    return scroll->contentSize().height - visible;
}

double TugloadBackFooter::happenOffsetY() const {
    // Content shorter than the visible area counts as 0, which leaves the resting offset, minus
    // the top inset.
    return std::max(heightForContentBreakView(), 0.0) - scrollViewOriginalInset().top;
}

void TugloadBackFooter::didAttach(kit::ScrollView& scroll) {
    TugloadFooter::didAttach(scroll);
    placeUnderContent();
}

void TugloadBackFooter::scrollViewContentSizeDidChange() { placeUnderContent(); }

void TugloadBackFooter::placeUnderContent() {
    auto scroll = scrollView();
    if (!scroll) return;
    kit::EdgeInsets inset = scrollViewOriginalInset();
    double underContent = scroll->contentSize().height + ignoredScrollViewContentInsetBottom;
    double atBottom = scroll->frame().height - inset.top - inset.bottom + ignoredScrollViewContentInsetBottom;
    kit::Rect f = frame();
    // The larger value wins, so short content leaves the footer at the bottom of the visible area
    // instead of halfway up.
    setFrame({f.x, std::max(underContent, atBottom), f.width, f.height});
}

void TugloadBackFooter::scrollViewContentOffsetDidChange() {
    // This must come before the inset is stored below: during a load the current inset includes
    // the footer's own widening, which would be taken for the original.
    if (state() == Refreshing) return;
    auto scroll = scrollView();
    if (!scroll) return;
    setScrollViewOriginalInset(scroll->contentInset());
    double y = scroll->contentOffset().y;
    double happen = happenOffsetY();
    // Read again on each move, so a network change switches between early and pull mode; earlyMode
    // looks at nothing else.
    currentRefreshY = networkReachable() ? normalRefreshOffY : 0;
    if (y <= happen - currentRefreshY) return;  // the footer's zone is not reached

    double height = frame().height;
    // With happen 400, an early distance of 200 and a footer 50 high, offset 250 gives (250 - 400
    // + 200) / 50 = 1. A footer without height counts as fully pulled, which avoids dividing by
    // zero.
    double percent = height > 0 ? (y - happen + currentRefreshY) / height : 1;
    if (state() == NoMoreData) {
        setPullingPercent(percent);
        return;
    }
    if (scroll->isDragging()) {
        setPullingPercent(percent);
        // In early mode the check above has already passed this threshold, so an idle footer
        // starts loading at once. Otherwise the drag must go a footer's height further, and moving
        // back disarms it.
        double threshold = earlyMode() ? happen - currentRefreshY : happen + height;
        if (y > threshold && state() == Idle) {
            setState(Pulling);
            if (earlyMode() && !isRefreshing()) beginRefreshing();
        } else if (y <= threshold && state() == Pulling) {
            setState(Idle);
        }
    } else if (state() == Pulling) {
        // A fling in early mode starts nothing; only a drag does.
        if (!earlyMode()) beginRefreshing();
    } else if (percent < 1) {
        setPullingPercent(percent);
    }
}

void TugloadBackFooter::setState(int state) {
    // Read before the base class changes it; the branches below need to know which state was left.
    int old = this->state();
    if (state == old) return;
    TugloadFooter::setState(state);
    auto scroll = scrollView();
    if (!scroll) return;
    std::weak_ptr<View> weak = weak_from_this();
    auto self = [weak] { return std::static_pointer_cast<TugloadBackFooter>(weak.lock()); };

    if (state == Refreshing) {
        lastRefreshCount = scroll->totalRowCount();
        kit::View::animate(earlyMode() ? 0.2 : 0.5, [self] {
            auto footer = self();
            auto scroll = footer ? footer->scrollView() : nullptr;
            if (!scroll) return;
            double height = footer->frame().height;
            kit::EdgeInsets inset = scroll->contentInset();
            double bottom = height + footer->scrollViewOriginalInset().bottom;
            // Negative for short content, so subtracting it adds the gap. With 300 of content in
            // 536 visible points and a footer of 50, the bottom inset becomes 50 + 236 = 286.
            double shortfall = footer->heightForContentBreakView();
            if (shortfall < 0) bottom -= shortfall;  // short content: the footer shows right under it
            // The difference is stored, not the old inset, so that the way back undoes just this
            // change.
            footer->lastBottomDelta = bottom - inset.bottom;
            inset.bottom = bottom;
            scroll->setContentInset(inset);
            double happen = footer->happenOffsetY();
            double y = scroll->contentOffset().y;
            if (!footer->earlyMode()) {
                y = happen + height;
            } else {
                y = happen - y > 0 ? happen - footer->currentRefreshY : happen;
            }
            scroll->setContentOffset({scroll->contentOffset().x, y});
        }, [self](bool) {
            if (auto footer = self()) footer->executeRefreshingCallback();
        });
    } else if ((state == Idle || state == NoMoreData) && old == Refreshing) {
        kit::View::animate(earlyMode() ? 0.0 : 0.2, [self] {
            auto footer = self();
            auto scroll = footer ? footer->scrollView() : nullptr;
            if (!scroll) return;
            kit::EdgeInsets inset = scroll->contentInset();
            inset.bottom -= footer->lastBottomDelta;
            scroll->setContentInset(inset);
            // The content follows the inset back down unless a finger holds it.
            kit::Point o = scroll->contentOffset();
            double end = scroll->maximumContentOffset().y;
            if (!scroll->isDragging() && o.y > end) scroll->setContentOffset({o.x, end});
            if (footer->automaticallyChangeAlpha()) footer->alpha = 0;
        }, [self](bool) {
            if (auto footer = self()) footer->setPullingPercent(0);
        });
    }
}

void TugloadBackFooter::endRefreshing() {
    // Holds a strong reference, so the footer lives until the delayed call has run. The footer
    // must already be owned by a shared pointer.
    auto footer = std::static_pointer_cast<TugloadBackFooter>(shared_from_this());
    kit::RunLoop::main().schedule(0.1, [footer] { footer->setState(Idle); });
}

}  // namespace client
