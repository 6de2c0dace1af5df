#pragma once
// A scroll view: its content offset is its bounds' origin, so subviews move
// as it scrolls.  A drag comes in phases (beginDragging, dragTo, endDragging):
// a finger on the window runs them as it moves, userDrag() runs a person's
// whole drag (will-begin-dragging, offsets step by step, did-end-dragging,
// the bounce back or the page snap), so refresh headers and load-more
// footers see the offsets they watch.  Observers (the refresh controls) are told of
// offset, size, inset and dragging changes besides the one delegate.  Two
// refresh slots hold the controls above and below the content, and a reload
// hook hears the row count after each reload of a table or collection.

#include <functional>
#include <memory>
#include <vector>

#include "kit/ui/View.h"

namespace kit {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView&) {}
    virtual void scrollViewWillBeginDragging(ScrollView&) {}
    // targetOffset may be changed to choose where the scroll ends.
    virtual void scrollViewWillEndDragging(ScrollView&, Point /*velocity*/, Point& /*targetOffset*/) {}
    virtual void scrollViewDidEndDragging(ScrollView&, bool /*willDecelerate*/) {}
    virtual void scrollViewWillBeginDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
    virtual std::shared_ptr<View> viewForZooming(ScrollView&) { return nullptr; }
    virtual void scrollViewDidZoom(ScrollView&) {}
    virtual void scrollViewDidEndZooming(ScrollView&, View* /*view*/, double /*scale*/) {}
    virtual bool scrollViewShouldScrollToTop(ScrollView&) { return true; }
    virtual void scrollViewDidScrollToTop(ScrollView&) {}
};

class ScrollView : public View {
public:
    enum class Change { ContentOffset, ContentSize, ContentInset, Dragging, RefreshHeader, RefreshFooter };
    using Observer = std::function<void(ScrollView&, Change)>;

    ScrollView();
    explicit ScrollView(const Rect& frame);
    std::string_view className() const override { return "ScrollView"; }

    Point contentOffset() const { return bounds().origin(); }
    // Animated: the offset is set at once and the content is drawn sliding
    // there on the clock, as an animation block moves a view;
    // did-end-scrolling-animation follows when it arrives.
    void setContentOffset(Point offset, bool animated = false);
    // The bounds, and while an animated scroll slides, where it is drawn
    // now as well: the area lists keep their cells in.
    Rect shownBounds() const { return bounds().unionWith(presentation().bounds()); }
    Size contentSize() const { return contentSize_; }
    void setContentSize(Size size);
    EdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(EdgeInsets inset);
    EdgeInsets scrollIndicatorInsets;

    bool scrollEnabled = true;
    bool pagingEnabled = false;
    bool bounces = true;
    bool alwaysBounceVertical = false;
    bool alwaysBounceHorizontal = false;
    bool showsHorizontalScrollIndicator = true;
    bool showsVerticalScrollIndicator = true;
    bool scrollsToTop = true;
    bool directionalLockEnabled = false;
    bool delaysContentTouches = true;
    double decelerationRate = 0.998;

    bool isDragging() const { return dragging_; }
    bool isTracking() const { return tracking_; }
    bool isDecelerating() const { return decelerating_; }

    // The offsets the content can rest at, insets included.
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;
    // The nearest offset the content can rest at.
    Point clamp(Point p) const;
    void scrollRectToVisible(const Rect& rect, bool animated);

    double minimumZoomScale = 1;
    double maximumZoomScale = 1;
    double zoomScale() const { return zoomScale_; }
    void setZoomScale(double scale, bool animated = false);

    void setDelegate(std::weak_ptr<ScrollViewDelegate> d) { scrollDelegate_ = std::move(d); }
    std::shared_ptr<ScrollViewDelegate> scrollDelegate() const { return scrollDelegate_.lock(); }

    // The refresh slots: a control set here becomes a subview, the one it
    // replaces leaves; observers hear RefreshHeader / RefreshFooter.
    const std::shared_ptr<View>& refreshHeader() const { return refreshHeader_; }
    void setRefreshHeader(std::shared_ptr<View> control);
    const std::shared_ptr<View>& refreshFooter() const { return refreshFooter_; }
    void setRefreshFooter(std::shared_ptr<View> control);

    // Called after every reloadData of a table or collection with its total row count.
    using ReloadHook = std::function<void(int totalRows)>;
    void setReloadHook(ReloadHook hook) { reloadHook_ = std::move(hook); }
    // Rows of every section (tables), items of every section (collections), 0 here.
    virtual int totalRowCount() const { return 0; }

    void addObserver(const void* owner, Observer fn);
    void removeObserver(const void* owner);

    // A person's drag: the finger moves by `translation` in `steps` moves
    // (the content moves the other way), then lifts.  Past the edges the
    // content follows only when bouncing; after the lift it settles back
    // inside (re-reading the insets as it goes) or snaps to a page.
    // Returns false when scrolling is off or the view is not visible.
    bool userDrag(Point translation, int steps = 4);
    // A flick: the same drag, then with no finger on it the content coasts
    // `coast` further over `seconds` on the clock (decelerating, stopping at
    // the edges) and settles inside.  Returns false as userDrag does.
    bool userFling(Point translation, Point coast, double seconds = 0.5, int steps = 4);
    // A tap on the status bar.
    bool userScrollToTop();

    // A finger's drag as it happens (userDrag and userFling run it at once).
    // It takes the content (will-begin-dragging, dragging; a coast stops);
    // false when scrolling is off or the view is not visible.
    bool beginDragging();
    // The finger is `translation` from where it took the content: the
    // content follows, at half the finger's pace past the edges while bouncing.
    void dragTo(Point translation);
    // The lift with no throw: will-end-dragging hears `velocity` (content
    // points per second) and may choose the end; the content settles inside
    // or snaps to a page.
    void endDragging(Point velocity);
    // The lift with a throw: the content coasts `coast` further over `seconds`
    // on the clock, decelerating, and settles inside.
    void endDraggingWithCoast(Point coast, double seconds);

protected:
    // Offset changes tell the subclass first (table and collection views make rows here).
    virtual void contentOffsetChanged() {}
    void callReloadHook();

private:
    void notify(Change c);
    void didScroll();
    void setDragging(bool d);
    // A finger taking the content and moving it by `translation` in even
    // steps; false when it cannot be taken.
    bool dragInSteps(Point translation, int steps);
    void endDeceleration();
    void setSlot(std::shared_ptr<View>& slot, std::shared_ptr<View> control, Change change);

    Size contentSize_;
    EdgeInsets contentInset_;
    double zoomScale_ = 1;
    bool dragging_ = false;
    bool tracking_ = false;
    bool decelerating_ = false;
    // Where the content was when the finger took it.
    Point dragStart_;
    std::weak_ptr<ScrollViewDelegate> scrollDelegate_;
    std::shared_ptr<View> refreshHeader_;
    std::shared_ptr<View> refreshFooter_;
    ReloadHook reloadHook_;
    struct Entry {
        const void* owner;
        Observer fn;
    };
    std::vector<Entry> observers_;
};

using ScrollViewPtr = std::shared_ptr<ScrollView>;

}  // namespace kit
