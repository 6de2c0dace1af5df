#pragma once
// A stack of controllers with a navigation bar.  Pushing and popping move
// the views at once; the appearance callbacks run in the platform's order
// (the old top's will-disappear, the new top's will-appear, then the
// did- pair, at the end of an animated transition on the clock).  A popped
// controller is let go when its transition ends.  A push or pop that comes
// while a transition runs (this stack's or another's) first ends that one
// at once, so the screen drawn on top is always the top of the stack.

#include <functional>
#include <memory>
#include <vector>

#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/ViewControllerTransitioning.h"

namespace kit {

class NavigationController;

enum class NavigationOperation { None, Push, Pop };

class NavigationControllerDelegate {
public:
    virtual ~NavigationControllerDelegate() = default;
    virtual void willShowViewController(NavigationController&, ViewController&, bool /*animated*/) {}
    virtual void didShowViewController(NavigationController&, ViewController&, bool /*animated*/) {}
    // An animation of its own for an animated push or pop; none keeps the platform's.
    virtual std::shared_ptr<ViewControllerAnimatedTransitioning> animationControllerForOperation(
        NavigationController&, NavigationOperation, ViewController& /*from*/, ViewController& /*to*/) {
        return nullptr;
    }
    // A gesture's hold on that animation; none lets it run by itself.
    virtual std::shared_ptr<ViewControllerInteractiveTransitioning> interactionControllerForAnimationController(
        NavigationController&, ViewControllerAnimatedTransitioning&) {
        return nullptr;
    }
};

class NavigationController : public ViewController {
public:
    NavigationController() = default;
    explicit NavigationController(std::shared_ptr<ViewController> root);
    std::string_view className() const override { return "NavigationController"; }

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);
    std::shared_ptr<ViewController> topViewController() const;
    // The top controller, or what it presents.
    std::shared_ptr<ViewController> visibleViewController() const;

    // A controller already on a stack is not pushed again.
    void pushViewController(std::shared_ptr<ViewController> vc, bool animated);
    // nullptr when only the root is left.
    std::shared_ptr<ViewController> popViewController(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToRootViewController(bool animated);
    // Empty when vc is not on the stack.
    std::vector<std::shared_ptr<ViewController>> popToViewController(const std::shared_ptr<ViewController>& vc,
                                                                     bool animated);

    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    const std::shared_ptr<NavigationBar>& navigationBar();
    // The swipe from the left edge that pops; firing it pops the top.
    const std::shared_ptr<PanGestureRecognizer>& interactivePopGestureRecognizer();

    std::weak_ptr<NavigationControllerDelegate> delegate;

    void loadView() override;

protected:
    std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const override;

private:
    void switchTop(std::shared_ptr<ViewController> from, std::shared_ptr<ViewController> to, bool animated,
                   std::vector<std::shared_ptr<ViewController>> removed, bool pushing);
    void updateBar();
    void makeBar();
    // A transition the delegate animates (NavigationTransition.cpp).
    std::shared_ptr<ViewControllerAnimatedTransitioning> delegateAnimator(ViewController& from, ViewController& to,
                                                                          bool pushing);
    void runCustomTransition(const std::shared_ptr<ViewControllerAnimatedTransitioning>& animator,
                             std::shared_ptr<ViewController> from, std::shared_ptr<ViewController> to,
                             std::vector<std::shared_ptr<ViewController>> removed, bool pushing);
    void endCustomTransition(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to,
                             const std::vector<std::shared_ptr<ViewController>>& removed, bool pushing,
                             bool completed);

    std::vector<std::shared_ptr<ViewController>> stack_;
    std::shared_ptr<NavigationBar> bar_;
    std::shared_ptr<PanGestureRecognizer> popGesture_;
    bool barHidden_ = false;
};

using NavigationControllerPtr = std::shared_ptr<NavigationController>;

}  // namespace kit
