/*
 * Turns a gesture's fraction into a position within held animations and passes it to the
 * transition context. Starting captures what the animator sets up, updates move it to a time, and
 * finishing or cancelling hands the animations over to run on or back.
 */
#include "kit/ui/PercentDrivenInteractiveTransition.h"

#include <algorithm>
#include <utility>

namespace kit {

void PercentDrivenInteractiveTransition::startInteractiveTransition(
    const TransitionContextPtr& context, const std::shared_ptr<ViewControllerAnimatedTransitioning>& animator) {
    context_ = context;
    percent_ = 0;
    duration_ = animator ? animator->transitionDuration(context) : 0;
    hold_ = AnimationHold::capture([&] {
        if (animator) animator->animateTransition(context);
    });
}

void PercentDrivenInteractiveTransition::updateInteractiveTransition(double percentComplete) {
    percent_ = std::clamp(percentComplete, 0.0, 1.0);
    // With a duration of 0.4 seconds, a fraction of 0.25 places the animations 0.1 seconds in.
    if (hold_) hold_->setElapsed(percent_ * duration_);
    if (context_) context_->updateInteractiveTransition(percent_);
}

void PercentDrivenInteractiveTransition::finishInteractiveTransition() {
    // Both members are emptied before the context is called, so isDriving() is already false
    // during that call and a second finish or cancel does nothing.
    auto context = std::exchange(context_, nullptr);
    auto hold = std::exchange(hold_, nullptr);
    if (!context) return;
    context->finishInteractiveTransition();
    if (hold) hold->letGo();
}

void PercentDrivenInteractiveTransition::cancelInteractiveTransition() {
    auto context = std::exchange(context_, nullptr);
    auto hold = std::exchange(hold_, nullptr);
    if (!context) return;
    context->cancelInteractiveTransition();
    if (hold) hold->turnBack();
}

}  // namespace kit
