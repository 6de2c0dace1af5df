#pragma once
// The context of a swap between two child controllers of one parent, where
// no navigation controller runs the transition: the incoming view comes in
// from one side as the outgoing one leaves by the other.

#include <functional>
#include <memory>

#include "kit/ui/ViewControllerTransitioning.h"

namespace client {

class PrivateTransitionContext : public kit::ViewControllerContextTransitioning {
public:
    PrivateTransitionContext(const std::shared_ptr<kit::ViewController>& fromViewController,
                             const std::shared_ptr<kit::ViewController>& toViewController, bool goingRight);

    kit::Rect privateDisappearingFromRect;
    kit::Rect privateAppearingFromRect;
    kit::Rect privateDisappearingToRect;
    kit::Rect privateAppearingToRect;
    kit::ModalPresentationStyle presentationStyleValue = kit::ModalPresentationStyle::Custom;
    std::function<void(bool)> completionBlock;
    bool animated = false;
    bool interactive = false;

    std::shared_ptr<kit::View> containerView() const override { return containerView_.lock(); }
    std::shared_ptr<kit::ViewController> viewControllerForKey(kit::TransitionKey key) const override;
    std::shared_ptr<kit::View> viewForKey(kit::TransitionKey key) const override;
    kit::Rect initialFrameForViewController(const kit::ViewController& vc) const override;
    kit::Rect finalFrameForViewController(const kit::ViewController& vc) const override;
    void completeTransition(bool didComplete) override;
    bool isAnimated() const override { return animated; }
    bool isInteractive() const override { return interactive; }
    kit::ModalPresentationStyle presentationStyle() const override { return presentationStyleValue; }

private:
    std::shared_ptr<kit::ViewController> from_;
    std::shared_ptr<kit::ViewController> to_;
    std::weak_ptr<kit::View> containerView_;
};

}  // namespace client
