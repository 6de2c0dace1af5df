/*
 * Works out, once at construction, where the views of two child controllers start and end as they
 * slide past each other, and answers an animator's questions from those frames. The four
 * rectangles come from the bounds of the outgoing view's superview, so that view must be loaded
 * and in place before this object is built; otherwise they are all empty.
 */
#include "src/news/PrivateTransitionContext.h"

namespace client {

PrivateTransitionContext::PrivateTransitionContext(const std::shared_ptr<kit::ViewController>& fromViewController,
                                                   const std::shared_ptr<kit::ViewController>& toViewController,
                                                   bool goingRight)
    : from_(fromViewController), to_(toViewController) {
    if (from_ && from_->isViewLoaded()) containerView_ = from_->viewIfLoaded()->superview();
    const auto container = containerView_.lock();
    const kit::Rect b = container ? container->bounds() : kit::Rect{};
    const double w = b.width;
    privateAppearingToRect = b;
    privateDisappearingFromRect = b;
    // With bounds 390 wide at x 0, going right sends the outgoing view to x -390 and starts the
    // incoming one at x 390; going left swaps the signs.
    privateDisappearingToRect = {b.x + (goingRight ? -w : w), b.y, b.width, b.height};
    privateAppearingFromRect = {b.x + (goingRight ? w : -w), b.y, b.width, b.height};
}

std::shared_ptr<kit::ViewController> PrivateTransitionContext::viewControllerForKey(kit::TransitionKey key) const {
    return key == kit::TransitionKey::From ? from_ : to_;
}

std::shared_ptr<kit::View> PrivateTransitionContext::viewForKey(kit::TransitionKey) const { return containerView(); }

kit::Rect PrivateTransitionContext::initialFrameForViewController(const kit::ViewController& vc) const {
    // A controller other than the outgoing one counts as the incoming one.
    return &vc == from_.get() ? privateDisappearingFromRect : privateAppearingFromRect;
}

kit::Rect PrivateTransitionContext::finalFrameForViewController(const kit::ViewController& vc) const {
    return &vc == from_.get() ? privateDisappearingToRect : privateAppearingToRect;
}

void PrivateTransitionContext::completeTransition(bool didComplete) {
    if (completionBlock) completionBlock(didComplete);
}

}  // namespace client
