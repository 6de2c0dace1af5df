/*
 * Holds the refresh state shared by headers and footers and ties the control to the scroll view it
 * is added to. Joining a scroll view registers an observer that passes changes to the virtual
 * scrollView hooks, where subclasses can choose the next state. beginRefreshing() enters
 * Refreshing directly in a window; elsewhere it parks in WillRefresh until a layout in a window
 * completes the step.
 */
#include "src/ui/TugloadComponent.h"

#include "kit/foundation/RunLoop.h"

namespace client {

TugloadComponent::~TugloadComponent() {
    // The observer is registered under this address, so it has to go before the object does.
    if (auto scroll = scrollView_.lock()) scroll->removeObserver(this);
}

void TugloadComponent::prepare() {
    autoresizingMask = kit::Autoresize::FlexibleWidth;
    backgroundColor = kit::Color::rgb(245, 245, 245);
}

void TugloadComponent::setState(int state) { state_ = state; }

void TugloadComponent::setPullingPercent(double percent) {
    pullingPercent_ = percent;
    // While refreshing the alpha is left alone, so a change of the pull can't fade a loading
    // control.
    if (automaticallyChangeAlpha_ && !isRefreshing()) alpha = percent;
}

void TugloadComponent::setAutomaticallyChangeAlpha(bool on) {
    automaticallyChangeAlpha_ = on;
    if (isRefreshing()) return;
    alpha = on ? pullingPercent_ : 1.0;
}

void TugloadComponent::beginRefreshing() {
    std::weak_ptr<View> weak = weak_from_this();
    kit::View::animate(0.5, [weak] {
        if (auto self = weak.lock()) self->alpha = 1;
    });
    setPullingPercent(1);
    if (window()) {
        setState(Refreshing);
    } else if (state_ != Refreshing) {
        // Turned into refreshing by the first layout in a window.
        setState(WillRefresh);
        setNeedsLayout();
    }
}

void TugloadComponent::endRefreshing() { setState(Idle); }

void TugloadComponent::layoutSubviews() {
    placeSubviews();
    // Runs after placeSubviews(), so a setState() override that reads the frame finds it placed.
    if (state_ == WillRefresh && window()) setState(Refreshing);
}

void TugloadComponent::didMoveToWindow() {
    // Only a layout turns WillRefresh into Refreshing, so entering a window has to ask for one.
    if (state_ == WillRefresh) setNeedsLayout();
}

void TugloadComponent::executeRefreshingCallback() {
    // The strong reference keeps the control alive until the posted callback has run.
    auto self = std::static_pointer_cast<TugloadComponent>(shared_from_this());
    kit::RunLoop::main().post([self] {
        if (self->refreshingBlock) self->refreshingBlock();
        if (self->refreshingAction_) self->refreshingAction_(*self);
    });
}

void TugloadComponent::stopObserving() {
    if (auto old = scrollView_.lock()) old->removeObserver(this);
    scrollView_.reset();
}

void TugloadComponent::didMoveToSuperview() {
    // Comes before the superview check, so a control moved to a plain view, or to none, stops
    // watching its old scroll view too.
    stopObserving();
    auto scroll = std::dynamic_pointer_cast<kit::ScrollView>(superview());
    if (!scroll) return;
    kit::Rect f = frame();
    setFrame({0, f.y, scroll->bounds().width, f.height});
    scrollView_ = scroll;
    scroll->alwaysBounceVertical = true;
    scrollViewOriginalInset_ = scroll->contentInset();
    std::weak_ptr<View> weak = weak_from_this();
    scroll->addObserver(this, [weak](kit::ScrollView&, kit::ScrollView::Change change) {
        // The weak pointer keeps the observer from owning the control; a null one stays null
        // through the cast and is caught by the next check.
        auto self = std::static_pointer_cast<TugloadComponent>(weak.lock());
        if (!self || !self->userInteractionEnabled) return;
        switch (change) {
            // Size changes reach a hidden control as well, while offset and dragging changes are
            // dropped.
            case kit::ScrollView::Change::ContentSize: self->scrollViewContentSizeDidChange(); break;
            case kit::ScrollView::Change::ContentOffset:
                if (!self->hidden) self->scrollViewContentOffsetDidChange();
                break;
            case kit::ScrollView::Change::Dragging:
                if (!self->hidden) self->scrollViewPanStateDidChange();
                break;
            default: break;
        }
    });
    didAttach(*scroll);
}

}  // namespace client
