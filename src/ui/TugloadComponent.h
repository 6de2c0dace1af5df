#pragma once
// The base of the list refresh controls (pull-down headers, load-more
// footers): attached to the scroll view it is added to, it watches that
// view's offset, content size and dragging, keeps the refresh state and
// calls back when refreshing starts.  Make controls with create<T>() (or the
// header and footer factories), which runs prepare() on the finished object.

#include <functional>
#include <memory>

#include "kit/ui/Geometry.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/View.h"

namespace client {

class TugloadComponent : public kit::View {
public:
    // Plain numbers: screens compare them and the state texts are keyed by them.
    enum State : int { Idle = 1, Pulling = 2, Refreshing = 3, WillRefresh = 4, NoMoreData = 5 };

    template <class T>
    static std::shared_ptr<T> create() {
        auto control = std::make_shared<T>();
        TugloadComponent& base = *control;
        base.prepare();
        base.setState(Idle);
        return control;
    }

    ~TugloadComponent() override;
    std::string_view className() const override { return "TugloadComponent"; }

    std::shared_ptr<kit::ScrollView> scrollView() const { return scrollView_.lock(); }
    kit::EdgeInsets scrollViewOriginalInset() const { return scrollViewOriginalInset_; }

    int state() const { return state_; }
    virtual void setState(int state);
    bool isRefreshing() const { return state_ == Refreshing || state_ == WillRefresh; }

    // The action runs with the control; the target is kept weakly and a
    // target that has gone is skipped.
    template <class T>
    void setRefreshingTarget(const std::shared_ptr<T>& target, void (T::*action)(TugloadComponent&)) {
        std::weak_ptr<T> weak = target;
        refreshingAction_ = [weak, action](TugloadComponent& c) {
            if (auto t = weak.lock()) ((*t).*action)(c);
        };
    }
    template <class T>
    void setRefreshingTarget(const std::shared_ptr<T>& target, void (T::*action)()) {
        std::weak_ptr<T> weak = target;
        refreshingAction_ = [weak, action](TugloadComponent&) {
            if (auto t = weak.lock()) ((*t).*action)();
        };
    }
    // Runs before the target's action.
    std::function<void()> refreshingBlock;

    double pullingPercent() const { return pullingPercent_; }
    virtual void setPullingPercent(double percent);
    bool automaticallyChangeAlpha() const { return automaticallyChangeAlpha_; }
    void setAutomaticallyChangeAlpha(bool on);
    void setAutoChangeAlpha(bool on) { setAutomaticallyChangeAlpha(on); }

    // Starts refreshing from code (state 4 outside a window, 3 at the next layout in one).
    virtual void beginRefreshing();
    virtual void endRefreshing();

    void layoutSubviews() override;

protected:
    // Set-up after creation: width follows the superview, the page background.
    virtual void prepare();
    virtual void placeSubviews() {}
    // The control has just been attached to a scroll view.
    virtual void didAttach(kit::ScrollView&) {}
    virtual void scrollViewContentOffsetDidChange() {}
    virtual void scrollViewContentSizeDidChange() {}
    virtual void scrollViewPanStateDidChange() {}
    // The block, then the target's action, on the loop's next turn.
    void executeRefreshingCallback();
    void setScrollViewOriginalInset(kit::EdgeInsets inset) { scrollViewOriginalInset_ = inset; }

    void didMoveToSuperview() override;
    void didMoveToWindow() override;

private:
    void stopObserving();

    std::weak_ptr<kit::ScrollView> scrollView_;
    kit::EdgeInsets scrollViewOriginalInset_;
    int state_ = 0;
    double pullingPercent_ = 0;
    bool automaticallyChangeAlpha_ = false;
    std::function<void(TugloadComponent&)> refreshingAction_;
};

}  // namespace client
