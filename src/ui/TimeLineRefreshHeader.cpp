/*
 * Moves, turns and spins a refresh icon as a scroll view is pulled. Scroll movement arrives as an
 * offset, which both places the icon and drives the state: a drag past the limit arms it, and
 * letting go there starts the refresh. Entering the refreshing state runs the owner's block and
 * the spin; returning to normal stops the spin and slides the icon back.
 */
#include "src/ui/TimeLineRefreshHeader.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kit/ui/Image.h"

namespace client {

std::shared_ptr<TimeLineRefreshHeader> TimeLineRefreshHeader::refreshHeaderWithCenter(kit::Point center) {
    auto header = std::make_shared<TimeLineRefreshHeader>();
    header->setCenter(center);
    return header;
}

TimeLineRefreshHeader::TimeLineRefreshHeader() {
    backgroundColor = kit::Color::clear();
    imageView = std::make_shared<kit::ImageView>(kit::Image::named("us_ic_refresh", {30, 30}));
    setBounds(imageView->bounds());
    addSubview(imageView);
}

void TimeLineRefreshHeader::scrollViewDidMove(kit::ScrollView& scroll) {
    updateRefreshHeaderWithOffsetY(scroll.contentOffset().y);
}

void TimeLineRefreshHeader::updateRefreshHeaderWithOffsetY(double y) {
    auto scroll = scrollView();
    bool dragging = scroll && scroll->isDragging();
    if (y < -kPullLimit) {
        if (dragging && refreshState() != WillRefresh) {
            setRefreshState(WillRefresh);
        } else if (!dragging && refreshState() == WillRefresh) {
            setRefreshState(Refreshing);
        }
    }
    // While refreshing, the icon stays where it is and the scroll offset no longer moves it.
    if (refreshState() == Refreshing) return;
    // At y = -45 the icon is 45 down and turned by -0.9 pi. At -120 it stays 90 down, but the turn
    // goes on.
    setTransform(kit::AffineTransform::translation(0, -std::max(y, -kPullLimit)));
    imageView->setTransform(kit::AffineTransform::rotation(y / 50 * M_PI));
}

void TimeLineRefreshHeader::setRefreshState(int state) {
    BaseRefreshView::setRefreshState(state);
    std::weak_ptr<View> weak = weak_from_this();
    auto self = [weak] { return std::static_pointer_cast<TimeLineRefreshHeader>(weak.lock()); };
    // The flag keeps a repeated Refreshing from running the block twice.
    if (state == Refreshing && !isRefreshing) {
        isRefreshing = true;
        // The animation body is empty; its completion does the work. The weak reference lets the
        // header go away in the meantime.
        kit::View::animate(0.3, [] {}, [self](bool) {
            auto header = self();
            if (!header) return;
            if (header->refreshingBlock) header->refreshingBlock();
            kit::LayerAnimation spin;
            spin.keyPath = "transform.rotation.z";
            spin.fromValue = 0.0;
            spin.toValue = 2 * M_PI;
            spin.duration = 0.8;
            spin.repeatCount = kit::LayerAnimation::forever;
            header->layer().addAnimation(kRotateAnimationKey, spin);
        });
    } else if (state == Normal && isRefreshing) {
        isRefreshing = false;
        layer().removeAnimation(kRotateAnimationKey);
        kit::View::animate(0.3, [self] {
            if (auto header = self()) header->setTransform(kit::AffineTransform::identity());
        });
    }
}

void TimeLineRefreshHeader::beginRefreshing() {
    // No pull has moved the icon here, so it is put at its full travel first.
    setTransform(kit::AffineTransform::translation(0, kPullLimit));
    setRefreshState(Refreshing);
}

}  // namespace client
