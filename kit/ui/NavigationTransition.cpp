// Pushes and pops that the navigation controller's delegate animates: the
// incoming view is handed to the animation through a context, which the
// animation (or a gesture driving it) completes or cancels.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>

#include "kit/ui/AnimationHold.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TabBarController.h"

namespace kit {

namespace {

// done_ serves as both the callback and the state: while it is set the transition is open. The
// context holds the container and both controllers strongly, so a popped controller outlives its
// removal from the stack for as long as the animation keeps the context.
class NavigationTransitionContext : public ViewControllerContextTransitioning {
public:
    NavigationTransitionContext(std::shared_ptr<View> container, std::shared_ptr<ViewController> from,
                                std::shared_ptr<ViewController> to, std::function<void(bool)> done)
        : container_(std::move(container)), from_(std::move(from)), to_(std::move(to)), done_(std::move(done)) {}

    std::shared_ptr<View> containerView() const override { return container_; }
    std::shared_ptr<ViewController> viewControllerForKey(TransitionKey key) const override {
        return key == TransitionKey::From ? from_ : to_;
    }
    std::shared_ptr<View> viewForKey(TransitionKey key) const override {
        const auto& vc = key == TransitionKey::From ? from_ : to_;
        return vc->view();
    }
    // Only the outgoing controller has a known start and only the incoming one a known end; for
    // the other an empty Rect leaves the place to the animation.
    Rect initialFrameForViewController(const ViewController& vc) const override {
        return &vc == from_.get() ? container_->bounds() : Rect{};
    }
    Rect finalFrameForViewController(const ViewController& vc) const override {
        return &vc == to_.get() ? container_->bounds() : Rect{};
    }
    void completeTransition(bool didComplete) override {
        // Emptied before the call, so a second completion, even one made from inside the callback,
        // does nothing. The local keeps the callback's captures alive while it runs, which
        // endCustomTransition needs as it takes them by reference. A cancel wins:
        // completeTransition(true) after it still reports false.
        if (auto done = std::exchange(done_, nullptr)) done(didComplete && !cancelled_);
    }
    bool ended() const { return !done_; }
    void updateInteractiveTransition(double) override {}
    // Only notes the cancel; the transition stays open until completeTransition is called.
    void cancelInteractiveTransition() override { cancelled_ = true; }
    bool transitionWasCancelled() const override { return cancelled_; }
    bool isInteractive() const override { return interactive; }
    // The navigation controller sends them itself, around the animation, so an animation must not
    // send its own.
    bool sendsAppearanceCallbacks() const override { return true; }

    bool interactive = false;

private:
    std::shared_ptr<View> container_;
    std::shared_ptr<ViewController> from_;
    std::shared_ptr<ViewController> to_;
    std::function<void(bool)> done_;
    bool cancelled_ = false;
};

}  // namespace

std::shared_ptr<ViewControllerAnimatedTransitioning> NavigationController::delegateAnimator(ViewController& from,
                                                                                            ViewController& to,
                                                                                            bool pushing) {
    auto d = delegate.lock();
    if (!d) return nullptr;
    return d->animationControllerForOperation(*this, pushing ? NavigationOperation::Push : NavigationOperation::Pop,
                                              from, to);
}

// Expects stack_ to hold the new order already and this controller's view to be loaded. It sends
// the will- half of the callbacks and starts the animation; endCustomTransition sends the did-
// half when the context completes.
void NavigationController::runCustomTransition(const std::shared_ptr<ViewControllerAnimatedTransitioning>& animator,
                                               std::shared_ptr<ViewController> from, std::shared_ptr<ViewController> to,
                                               std::vector<std::shared_ptr<ViewController>> removed, bool pushing) {
    const auto& container = viewIfLoaded();
    // Asked before the appearance callbacks, which may change the delegate.
    std::shared_ptr<ViewControllerInteractiveTransitioning> interactive;
    if (auto d = delegate.lock()) interactive = d->interactionControllerForAnimationController(*this, *animator);
    // The animation places the incoming view in the container itself.
    const auto& tv = to->view();
    tv->setFrame(container->bounds());
    tv->autoresizingMask = Autoresize::FlexibleSize;
    for (auto& r : removed) {
        // Set before the appearance callbacks, so they can tell a pop from being covered; cleared
        // in endCustomTransition, whichever way it ends.
        r->setMovingFromParent(true);
        r->willMoveToParentViewController(nullptr);
    }
    if (pushing) to->setMovingToParent(true);
    if (auto d = delegate.lock()) d->willShowViewController(*this, *to, true);
    from->beginAppearanceTransition(false, true);
    to->beginAppearanceTransition(true, true);
    updateBar();
    if (auto tab = tabBarController()) tab->updateTabBarVisibility();

    // Captured by the completion, so the navigation controller lives until the transition has
    // ended.
    auto self = std::static_pointer_cast<NavigationController>(shared_from_this());
    // The completion is made before beginTransition gives out its number, so both share this box.
    // It still holds 0 if the animation completes while being started.
    auto running = std::make_shared<std::uint64_t>(0);
    auto context = std::make_shared<NavigationTransitionContext>(
        container, from, to, [self, from, to, removed, pushing, running](bool completed) {
            // Comes first, so that a push or pop made from the callbacks below does not find this
            // transition still running.
            endTransition(*running);
            self->endCustomTransition(from, to, removed, pushing, completed);
        });
    context->interactive = interactive != nullptr;
    // The animation runs on the clock (or as the gesture holds it), known to
    // a hold of its own that can end it at once.
    auto hold = AnimationHold::capture([&] {
        if (interactive) {
            interactive->startInteractiveTransition(context, animator);
        } else {
            animator->animateTransition(context);
        }
    });
    hold->letGo();
    // Completed while starting: everything is settled, and registering it now would leave a
    // running transition that nothing ends.
    if (context->ended()) return;
    *running = beginTransition([hold, context] {
        // Ends the transition at once. If the context is still open afterwards, it is completed as
        // it stands: as done when not cancelled, as undone when cancelled.
        hold->finish([context] { return context->ended(); });
        // An animation that ends otherwise than on its views' animations is ended here.
        if (!context->ended()) context->completeTransition(!context->transitionWasCancelled());
    });
}

void NavigationController::endCustomTransition(const std::shared_ptr<ViewController>& from,
                                               const std::shared_ptr<ViewController>& to,
                                               const std::vector<std::shared_ptr<ViewController>>& removed,
                                               bool pushing, bool completed) {
    const auto& container = viewIfLoaded();
    // For a push of B over A, from is A and to is B: completed shows B and hides A, cancelled
    // shows A and hides B.
    const auto& shown = completed ? to : from;
    const auto& hidden = completed ? from : to;
    if (container) {
        const auto& sv = shown->view();
        // The animation may have left the view at any frame, so it is set to fill the container
        // again.
        sv->setFrame(container->bounds());
        if (bar_) {
            // Done even when the view is already in the container, as the animation may have put
            // it above the bar.
            container->insertSubviewBelow(sv, bar_);
        } else if (sv->superview() != container) {
            container->addSubview(sv);
        }
        // A view that has since moved to another parent is left there.
        if (const auto& hv = hidden->viewIfLoaded(); hv && hv->superview() == container) hv->removeFromSuperview();
    }
    if (!completed) {
        // Undo the change of the stack, then turn the appearance around.
        if (pushing) {
            stack_.erase(std::remove(stack_.begin(), stack_.end(), to), stack_.end());
        } else {
            // Relies on removed being in stack order: popping A, B, C to A leaves A and removes B,
            // C, and a cancel appends them to give A, B, C again.
            for (const auto& r : removed) stack_.push_back(r);
        }
        // Both controllers were told the opposite at the start; with the direction turned, the
        // shared end calls below report that to disappeared and from appeared.
        to->beginAppearanceTransition(false, true);
        from->beginAppearanceTransition(true, true);
    }
    from->endAppearanceTransition();
    to->endAppearanceTransition();
    if (completed) {
        for (const auto& r : removed) {
            // Popped controllers stay children until here, because a cancel would have needed them
            // back.
            releaseChild(r.get());
            r->didMoveToParentViewController(nullptr);
            r->setMovingFromParent(false);
        }
        if (pushing) {
            to->didMoveToParentViewController(this);
            to->setMovingToParent(false);
        }
    } else {
        // After a cancelled pop they never left their parent, so only the flag is cleared.
        for (const auto& r : removed) r->setMovingFromParent(false);
        if (pushing) {
            // A cancelled push lets the new controller go just as a completed pop does.
            releaseChild(to.get());
            to->didMoveToParentViewController(nullptr);
            to->setMovingToParent(false);
        }
    }
    // The start set the bars up for the incoming controller; after a cancel the old top is back
    // and they must follow it.
    updateBar();
    if (auto tab = tabBarController()) tab->updateTabBarVisibility();
    // Names the controller that ended up on top, which after a cancel is not the one
    // willShowViewController named.
    if (auto d = delegate.lock()) d->didShowViewController(*this, *shown, true);
}

}  // namespace kit
