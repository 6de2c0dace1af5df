#pragma once
// The news screens' page transition.  Styles 0 and 1 fly the outgoing
// screen's picture to the incoming screen's picture while the outgoing
// screen fades out (0: the incoming screen fades in afterwards; 1: it fades
// in with the flight and the picture fades out afterwards); style 2 slides
// the incoming screen in from the left, 3 and up from the right.  0.5 s of
// main animation, then 0.2 s more.

#include <memory>

#include "kit/ui/ViewControllerTransitioning.h"

namespace client {

class Animator : public kit::ViewControllerAnimatedTransitioning {
public:
    static constexpr double kMainDuration = 0.5;
    static constexpr double kAfterDuration = 0.2;

    explicit Animator(unsigned style) : animatingStyle(style) {}
    unsigned animatingStyle = 0;

    double transitionDuration(const kit::TransitionContextPtr&) const override { return kMainDuration; }
    void animateTransition(const kit::TransitionContextPtr& context) override;
};

}  // namespace client
