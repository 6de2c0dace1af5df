#include "src/ui/BaseRefreshView.h"

namespace client {

BaseRefreshView::~BaseRefreshView() {
    if (auto scroll = scrollView_.lock()) scroll->removeObserver(this);
}

void BaseRefreshView::stopObserving() {
    if (auto scroll = scrollView_.lock()) scroll->removeObserver(this);
    scrollView_.reset();
}

void BaseRefreshView::setScrollView(const std::shared_ptr<kit::ScrollView>& scroll) {
    stopObserving();
    scrollView_ = scroll;
    if (!scroll) return;
    std::weak_ptr<View> weak = weak_from_this();
    scroll->addObserver(this, [weak](kit::ScrollView& s, kit::ScrollView::Change change) {
        auto self = std::static_pointer_cast<BaseRefreshView>(weak.lock());
        // The lift counts like the first frame after it: the offset is still where the finger left it.
        if (self && (change == kit::ScrollView::Change::ContentOffset || change == kit::ScrollView::Change::Dragging)) {
            self->scrollViewDidMove(s);
        }
    });
}

void BaseRefreshView::didMoveToSuperview() {
    if (!superview()) stopObserving();
}

}  // namespace client
