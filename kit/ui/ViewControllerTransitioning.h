#pragma once
// Custom transitions between two controllers: the context a transition runs
// in, the object that animates it, and the object that lets a gesture drive
// it.  A navigation controller asks its delegate for the last two; any
// container can run one with a context of its own.

#include <memory>

#include "kit/ui/Geometry.h"
#include "kit/ui/ViewController.h"

namespace kit {

class View;

enum class TransitionKey { From, To };

class ViewControllerContextTransitioning {
public:
    virtual ~ViewControllerContextTransitioning() = default;
    virtual std::shared_ptr<View> containerView() const = 0;
    virtual std::shared_ptr<ViewController> viewControllerForKey(TransitionKey key) const = 0;
    virtual std::shared_ptr<View> viewForKey(TransitionKey key) const = 0;
    virtual Rect initialFrameForViewController(const ViewController& vc) const = 0;
    virtual Rect finalFrameForViewController(const ViewController& vc) const = 0;
    // The animation's end: the container finishes (true) or undoes (false) the change.
    virtual void completeTransition(bool didComplete) = 0;
    virtual void updateInteractiveTransition(double /*percentComplete*/) {}
    virtual void finishInteractiveTransition() {}
    virtual void cancelInteractiveTransition() {}
    virtual bool transitionWasCancelled() const { return false; }
    virtual bool isAnimated() const { return true; }
    virtual bool isInteractive() const { return false; }
    virtual ModalPresentationStyle presentationStyle() const { return ModalPresentationStyle::Custom; }
    virtual AffineTransform targetTransform() const { return AffineTransform::identity(); }
    // Whether the container sends the two controllers their appearance
    // callbacks itself (a navigation controller does); when not, the
    // animation sends them.
    virtual bool sendsAppearanceCallbacks() const { return false; }
};

using TransitionContextPtr = std::shared_ptr<ViewControllerContextTransitioning>;

class ViewControllerAnimatedTransitioning {
public:
    virtual ~ViewControllerAnimatedTransitioning() = default;
    virtual double transitionDuration(const TransitionContextPtr& context) const = 0;
    // Animates on the clock and ends with the context's completeTransition.
    virtual void animateTransition(const TransitionContextPtr& context) = 0;
};

class ViewControllerInteractiveTransitioning {
public:
    virtual ~ViewControllerInteractiveTransitioning() = default;
    virtual void startInteractiveTransition(const TransitionContextPtr& context,
                                            const std::shared_ptr<ViewControllerAnimatedTransitioning>& animator) = 0;
};

}  // namespace kit
