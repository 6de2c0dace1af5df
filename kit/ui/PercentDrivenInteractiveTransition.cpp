#include "kit/ui/PercentDrivenInteractiveTransition.h"

#include <algorithm>
#include <utility>

namespace kit {

void PercentDrivenInteractiveTransition::startInteractiveTransition(
    const TransitionContextPtr& context, const std::shared_ptr<ViewControllerAnimatedTransitioning>& animator) {
    context_ = context;
    animator_ = animator;
    percent_ = 0;
}

void PercentDrivenInteractiveTransition::updateInteractiveTransition(double percentComplete) {
    percent_ = std::clamp(percentComplete, 0.0, 1.0);
    if (context_) context_->updateInteractiveTransition(percent_);
}

void PercentDrivenInteractiveTransition::finishInteractiveTransition() {
    auto context = std::exchange(context_, nullptr);
    auto animator = std::exchange(animator_, nullptr);
    if (!context) return;
    context->finishInteractiveTransition();
    if (animator) animator->animateTransition(context);
    else context->completeTransition(true);
}

void PercentDrivenInteractiveTransition::cancelInteractiveTransition() {
    auto context = std::exchange(context_, nullptr);
    animator_.reset();
    if (!context) return;
    context->cancelInteractiveTransition();
    context->completeTransition(false);
}

}  // namespace kit
