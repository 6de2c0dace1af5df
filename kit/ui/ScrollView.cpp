/*
 * Keeps the scroll offset as the origin of the view's bounds and moves it for drags, flings,
 * paging and programmatic scrolls. These moves go through setContentOffset(), whose didScroll()
 * tells the delegate and then the observers. A drag runs beginDragging(), dragTo() and then either
 * endDragging(), which settles before it returns, or endDraggingWithCoast(), which settles on run
 * loop timers. Callbacks may release the view, so several methods hold a reference to it first.
 */
#include "kit/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "kit/foundation/RunLoop.h"
#include "kit/ui/KeyboardAvoidance.h"

namespace kit {

namespace {
// Seconds an animated scroll takes, and also the delay before its end is reported.
constexpr double kScrollAnimation = 0.3;
constexpr int kSettleSteps = 4;
}  // namespace

ScrollView::ScrollView() { setClipsToBounds(true); }

ScrollView::ScrollView(const Rect& frame) : View(frame) { setClipsToBounds(true); }

void ScrollView::notify(Change c) {
    auto keep = weak_from_this().lock();
    // Going over a copy lets an observer add or remove observers while it runs; one removed midway
    // is still called in this round.
    auto copy = observers_;
    for (auto& e : copy) e.fn(*this, c);
}

void ScrollView::didScroll() {
    contentOffsetChanged();
    if (auto d = scrollDelegate()) d->scrollViewDidScroll(*this);
    notify(Change::ContentOffset);
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    auto keep = weak_from_this().lock();
    // Read before the bounds move, so that the animation can start from what is on screen now.
    const Presentation drawn = presentation();
    if (offset != contentOffset()) {
        setBounds({offset, bounds().size()});
        // A finger stops a scroll as it runs, so its content takes touches.
        if (animated) animateFrom(drawn, kScrollAnimation, AnimationOption::AllowUserInteraction);
        didScroll();
    }
    if (!animated) return;
    // An animated call reports its end even if the offset did not change. The timer holds only a
    // weak reference, so a view released meanwhile gets no callback.
    std::weak_ptr<View> weak = weak_from_this();
    RunLoop::main().schedule(kScrollAnimation, [weak] {
        auto self = std::static_pointer_cast<ScrollView>(weak.lock());
        if (!self) return;
        // Cells kept for the slide that no longer show go.
        self->setNeedsLayout();
        if (auto d = self->scrollDelegate()) d->scrollViewDidEndScrollingAnimation(*self);
    });
}

void ScrollView::setContentSize(Size size) {
    if (size == contentSize_) return;
    contentSize_ = size;
    notify(Change::ContentSize);
}

void ScrollView::setContentInset(EdgeInsets inset) {
    if (inset == contentInset_) return;
    contentInset_ = inset;
    notify(Change::ContentInset);
}

Point ScrollView::minimumContentOffset() const { return {-contentInset_.left, -contentInset_.top}; }

Point ScrollView::maximumContentOffset() const {
    // The maximum never falls below the minimum, which std::clamp in clamp() requires. Content
    // 1000 high with a bottom inset of 20 in a view 600 high gives 420; content 300 high gives the
    // minimum.
    Point mn = minimumContentOffset();
    Size b = bounds().size();
    return {std::max(mn.x, contentSize_.width + contentInset_.right - b.width),
            std::max(mn.y, contentSize_.height + contentInset_.bottom - b.height)};
}

Point ScrollView::clamp(Point p) const {
    Point mn = minimumContentOffset(), mx = maximumContentOffset();
    return {std::clamp(p.x, mn.x, mx.x), std::clamp(p.y, mn.y, mx.y)};
}

void ScrollView::scrollRectToVisible(const Rect& r, bool animated) {
    Rect visible = bounds();
    Point o = contentOffset();
    // The far edge is handled before the near one, so a rectangle larger than the view ends with
    // its top showing. In a view 600 high at offset 0, a rectangle from 700 to 800 gives 200, and
    // one from 700 to 1500 gives first 900, then 700.
    if (r.maxY() > visible.maxY()) o.y = r.maxY() - visible.height;
    if (r.y < o.y) o.y = r.y;
    if (r.maxX() > visible.maxX()) o.x = r.maxX() - visible.width;
    if (r.x < o.x) o.x = r.x;
    setContentOffset(clamp(o), animated);
    // A view being edited showing its caret: the scroll views around it show it too.
    if (isFirstResponder()) {
        // The bounds are read again because the scroll above may have moved them.
        const Rect shown = r.intersection(bounds());
        if (!shown.isEmpty()) KeyboardAvoidance::keepInSight(*this, shown);
    }
}

void ScrollView::setZoomScale(double scale, bool) {
    // The inner maximum keeps the upper limit from lying below the lower one, for which std::clamp
    // is undefined.
    scale = std::clamp(scale, minimumZoomScale, std::max(minimumZoomScale, maximumZoomScale));
    if (scale == zoomScale_) return;
    zoomScale_ = scale;
    auto d = scrollDelegate();
    // Without a delegate or a view to zoom, the scale is stored but the content size stays and no
    // zoom callback is sent.
    if (auto v = d ? d->viewForZooming(*this) : nullptr) {
        Size base = v->bounds().size();
        v->setTransform(AffineTransform::scale(scale, scale));
        // The scaled view moves to the content's origin; its bounds keep their size.
        Rect f = v->frame();
        v->setCenter({v->center().x - f.x, v->center().y - f.y});
        // Sizes come from the unscaled bounds, so zooms do not compound: 100 by 200 gives 200 by
        // 400 at scale 2 and 300 by 600 at scale 3.
        setContentSize({base.width * scale, base.height * scale});
        d->scrollViewDidZoom(*this);
        d->scrollViewDidEndZooming(*this, v.get(), scale);
    }
}

void ScrollView::setSlot(std::shared_ptr<View>& slot, std::shared_ptr<View> control, Change change) {
    if (control == slot) return;
    // The slot refers to a member of this view, so the view must outlive the calls below that
    // still use it.
    auto keep = weak_from_this().lock();
    if (slot) slot->removeFromSuperview();
    slot = std::move(control);
    if (slot) addSubview(slot);
    notify(change);
}

void ScrollView::setRefreshHeader(std::shared_ptr<View> control) {
    setSlot(refreshHeader_, std::move(control), Change::RefreshHeader);
}

void ScrollView::setRefreshFooter(std::shared_ptr<View> control) {
    setSlot(refreshFooter_, std::move(control), Change::RefreshFooter);
}

void ScrollView::callReloadHook() {
    if (!reloadHook_) return;
    auto hook = reloadHook_;  // the hook may replace itself
    hook(totalRowCount());
}

void ScrollView::addObserver(const void* owner, Observer fn) {
    if (fn) observers_.push_back({owner, std::move(fn)});
}

// Removes every entry the owner added, as one owner may have several.
void ScrollView::removeObserver(const void* owner) {
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(), [&](auto& e) { return e.owner == owner; }),
                     observers_.end());
}

void ScrollView::setDragging(bool d) {
    // Observers hear only of real changes, not of a repeated value.
    if (dragging_ == d) return;
    dragging_ = d;
    tracking_ = d;
    notify(Change::Dragging);
}

bool ScrollView::dragInSteps(Point translation, int steps) {
    if (!beginDragging()) return false;
    steps = std::max(1, steps);
    // Each step passes the whole translation so far, because dragTo() measures from the start of
    // the drag: 100 points in 4 steps gives 25, 50, 75 and 100.
    for (int i = 1; i <= steps; ++i) dragTo({translation.x * i / steps, translation.y * i / steps});
    return true;
}

bool ScrollView::userDrag(Point translation, int steps) {
    auto keep = weak_from_this().lock();
    if (!dragInSteps(translation, steps)) return false;
    // The offset moves against the finger, hence the minus signs. The drag counts as 0.3 seconds
    // long, so a translation of -60 gives a velocity of 200 points per second.
    endDragging({-translation.x / 0.3, -translation.y / 0.3});
    return true;
}

bool ScrollView::userFling(Point translation, Point coast, double seconds, int steps) {
    auto keep = weak_from_this().lock();
    if (!dragInSteps(translation, steps)) return false;
    endDraggingWithCoast(coast, seconds);
    return true;
}

bool ScrollView::beginDragging() {
    if (!scrollEnabled || !userInteractionEnabled || !isVisible()) return false;
    auto keep = weak_from_this().lock();
    // Timers of a coast check this flag and do nothing while it is down.
    decelerating_ = false;  // a finger stops a coast
    dragStart_ = contentOffset();
    if (auto d = scrollDelegate()) d->scrollViewWillBeginDragging(*this);
    setDragging(true);
    return true;
}

void ScrollView::dragTo(Point translation) {
    if (!dragging_) return;
    const bool canX = bounces && (alwaysBounceHorizontal || contentSize_.width > bounds().width);
    const bool canY = bounces && (alwaysBounceVertical || contentSize_.height > bounds().height);
    const Point want{dragStart_.x - translation.x, dragStart_.y - translation.y};
    // With the limit at 400 and a finger asking for 460, the offset becomes 430 on an axis that
    // may bounce and 400 on one that may not.
    const Point inside = clamp(want);
    // Past an edge the content follows at half the finger's pace while bouncing.
    setContentOffset({canX ? inside.x + (want.x - inside.x) / 2 : inside.x,
                      canY ? inside.y + (want.y - inside.y) / 2 : inside.y});
}

void ScrollView::endDragging(Point velocity) {
    if (!dragging_) return;
    auto keep = weak_from_this().lock();
    const Point start = dragStart_;
    // The velocity is only handed to the delegate. Without paging, the default target is just the
    // current offset brought back inside the limits.
    Point target = clamp(contentOffset());
    if (pagingEnabled) {
        Size page = bounds().size();
        // Moves at most one page from where the drag began, and only past 15 percent of a page.
        // With pages of 300 and a start at 300, an offset of 350 goes on to 600, while 340 goes
        // back to 300.
        auto snap = [](double offset, double startOffset, double pageSize, double mn, double mx) {
            if (pageSize <= 0) return offset;
            double startPage = std::round(startOffset / pageSize);
            double moved = offset - startOffset;
            double pageIndex = startPage;
            if (moved > pageSize * 0.15) pageIndex = startPage + 1;
            if (moved < -pageSize * 0.15) pageIndex = startPage - 1;
            return std::clamp(pageIndex * pageSize, mn, mx);
        };
        Point mn = minimumContentOffset(), mx = maximumContentOffset();
        target = {snap(contentOffset().x, start.x, page.width, mn.x, mx.x),
                  snap(contentOffset().y, start.y, page.height, mn.y, mx.y)};
    }
    Point proposed = target;
    // The delegate may change the target, which the comparison with the proposed one then detects.
    if (auto d = scrollDelegate()) d->scrollViewWillEndDragging(*this, velocity, target);
    bool chosen = pagingEnabled || target != proposed;  // a page, or the delegate's choice
    // If the content already rests on its target, the drag ends here without any deceleration
    // callbacks.
    bool decelerate = target != contentOffset();
    setDragging(false);
    if (auto d = scrollDelegate()) d->scrollViewDidEndDragging(*this, decelerate);
    if (!decelerate) return;

    decelerating_ = true;
    if (auto d = scrollDelegate()) d->scrollViewWillBeginDecelerating(*this);
    // Settle in a few steps, re-reading the limits: a refresh header that
    // starts refreshing on the first step changes the insets for the rest.
    for (int i = 0; i < kSettleSteps; ++i) {
        Point goal = chosen ? target : clamp(contentOffset());
        Point cur = contentOffset();
        // Taking a quarter, a third, a half and then all of what remains makes equal steps towards
        // a fixed goal and lands exactly on it: 40 points away becomes 30, 20, 10, 0.
        double share = 1.0 / double(kSettleSteps - i);
        setContentOffset({cur.x + (goal.x - cur.x) * share, cur.y + (goal.y - cur.y) * share});
    }
    decelerating_ = false;
    if (auto d = scrollDelegate()) d->scrollViewDidEndDecelerating(*this);
}

void ScrollView::endDraggingWithCoast(Point coast, double seconds) {
    if (!dragging_) return;
    auto keep = weak_from_this().lock();
    setDragging(false);
    // A coast is reported as decelerating whatever its length, even zero.
    if (auto d = scrollDelegate()) d->scrollViewDidEndDragging(*this, true);
    decelerating_ = true;
    if (auto d = scrollDelegate()) d->scrollViewWillBeginDecelerating(*this);
    // Equal shares of the coast at equal times; the last one settles inside.
    constexpr int kFrames = 6;
    std::weak_ptr<View> weak = weak_from_this();
    for (int i = 1; i <= kFrames; ++i) {
        // A coast of 120 points over 0.6 seconds moves 20 points every 0.1 seconds.
        RunLoop::main().schedule(seconds * i / kFrames, [weak, coast, i] {
            auto self = std::static_pointer_cast<ScrollView>(weak.lock());
            if (!self || !self->decelerating_) return;
            // Content held past an edge by the drag comes back inside as it coasts.
            Point o = self->contentOffset();
            // Each frame is limited on its own, so a coast that reaches an edge stays there for
            // the frames left.
            self->setContentOffset(self->clamp({o.x + coast.x / kFrames, o.y + coast.y / kFrames}));
            if (i == kFrames) self->endDeceleration();
        });
    }
}

void ScrollView::endDeceleration() {
    decelerating_ = false;
    if (auto d = scrollDelegate()) d->scrollViewDidEndDecelerating(*this);
}

bool ScrollView::userScrollToTop() {
    if (!scrollsToTop) return false;
    auto d = scrollDelegate();
    if (d && !d->scrollViewShouldScrollToTop(*this)) return false;
    // The top includes the inset: with a top inset of 64 the offset goes to -64, and the
    // horizontal offset stays. The delegate is told afterwards even if the content was already
    // there.
    setContentOffset({contentOffset().x, minimumContentOffset().y});
    if (d) d->scrollViewDidScrollToTop(*this);
    return true;
}

}  // namespace kit
