#pragma once
// A transition that a gesture drives by the fraction done.  The animator
// runs at once with its animations held: the gesture's fraction places
// them, so the views follow the finger.  Finishing lets them run on from
// there; cancelling takes them back over the time they had run, and the
// container then undoes the transition.

#include <memory>

#include "kit/ui/AnimationHold.h"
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
    std::shared_ptr<AnimationHold> hold_;
    double duration_ = 0;
    double percent_ = 0;
};

}  // namespace kit
