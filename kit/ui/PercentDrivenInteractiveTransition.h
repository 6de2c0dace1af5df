#pragma once
// A transition that a gesture drives by the fraction done.  While the
// gesture moves nothing animates; finishing runs the animator from where
// the gesture left it, and cancelling undoes the transition at once.

#include <memory>

#include "kit/ui/ViewControllerTransitioning.h"

namespace kit {

class PercentDrivenInteractiveTransition : public ViewControllerInteractiveTransitioning {
public:
    void startInteractiveTransition(const TransitionContextPtr& context,
                                    const std::shared_ptr<ViewControllerAnimatedTransitioning>& animator) override;
    // The fraction done, kept within 0 to 1.
    virtual void updateInteractiveTransition(double percentComplete);
    virtual void finishInteractiveTransition();
    virtual void cancelInteractiveTransition();

    double percentComplete() const { return percent_; }
    // Whether a transition is waiting for the gesture.
    bool isDriving() const { return context_ != nullptr; }

private:
    TransitionContextPtr context_;
    std::shared_ptr<ViewControllerAnimatedTransitioning> animator_;
    double percent_ = 0;
};

}  // namespace kit
