/*
 * Keeps a stack of child controllers and shows the last one's view under a navigation bar. Each
 * push, pop or replacement first finishes the transitions still running, then edits the stack, and
 * then hands the old and new top to switchTop. That swaps the views, tells the controllers and the
 * delegate, and leaves the closing calls to the end of the transition. The view and bar may not
 * exist yet while the stack changes; loadView picks up whatever is on top by then.
 */
#include "kit/ui/NavigationController.h"

#include <algorithm>

#include "kit/foundation/Screen.h"
#include "kit/ui/TabBarController.h"

namespace kit {

namespace {
constexpr double kStatusBarHeight = 20;
}

// The root gets its will and did calls at once, as no transition is involved; its view is not
// loaded here.
NavigationController::NavigationController(std::shared_ptr<ViewController> root) {
    if (!root) return;
    root->willMoveToParentViewController(this);
    adoptChild(root);
    stack_.push_back(root);
    root->didMoveToParentViewController(this);
}

std::shared_ptr<ViewController> NavigationController::topViewController() const {
    return stack_.empty() ? nullptr : stack_.back();
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
    auto top = topViewController();
    if (auto p = presentedViewController()) return p;
    return top;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::childrenForAppearance() const {
    if (auto top = topViewController()) return {top};
    return {};
}

// Must not run from the constructor: weak_from_this is empty there, and the back button would pop
// nothing. The weak pointer also keeps the bar from holding its own controller alive.
void NavigationController::makeBar() {
    if (bar_) return;
    bar_ = std::make_shared<NavigationBar>();
    std::weak_ptr<ViewController> weak = weak_from_this();
    bar_->onBack = [weak] {
        if (auto self = std::static_pointer_cast<NavigationController>(weak.lock())) self->popViewController(true);
    };
}

const std::shared_ptr<NavigationBar>& NavigationController::navigationBar() {
    // Loading the view is what makes the bar.
    view();
    return bar_;
}

void NavigationController::loadView() {
    auto v = std::make_shared<View>(Rect{0, 0, Screen::main().width, Screen::main().height});
    // Set before the pop gesture is asked for below, which attaches itself only to a loaded view.
    setView(v);
    makeBar();
    bar_->setFrame({0, kStatusBarHeight, v->bounds().width, NavigationBar::height});
    bar_->autoresizingMask = Autoresize::FlexibleWidth;
    // Applies a hidden state chosen before the view was loaded.
    bar_->hidden = barHidden_;
    v->addSubview(bar_);
    if (auto top = topViewController()) {
        const auto& tv = top->view();
        tv->setFrame(v->bounds());
        tv->autoresizingMask = Autoresize::FlexibleSize;
        // At the bottom, so the bar lies over the child's view, which fills the whole container;
        // the bar covers 20 to 64 points from the top.
        v->insertSubview(tv, 0);
    }
    interactivePopGestureRecognizer();
    updateBar();
}

// Can be called before the view is loaded: the recognizer is made once, and a later call attaches
// it if it is not on the view yet.
const std::shared_ptr<PanGestureRecognizer>& NavigationController::interactivePopGestureRecognizer() {
    if (!popGesture_) {
        popGesture_ = std::make_shared<PanGestureRecognizer>();
        std::weak_ptr<ViewController> weak = weak_from_this();
        popGesture_->addTarget(nullptr, [weak](GestureRecognizer& g) {
            auto self = std::static_pointer_cast<NavigationController>(weak.lock());
            if (self && g.state() == GestureRecognizer::State::Ended && self->stack_.size() > 1) {
                self->popViewController(true);
            }
        });
    }
    if (isViewLoaded() && popGesture_->view() != viewIfLoaded().get()) viewIfLoaded()->addGestureRecognizer(popGesture_);
    return popGesture_;
}

void NavigationController::updateBar() {
    if (!bar_) return;
    auto top = topViewController();
    // With A, B, C on the stack, C is the top and B gives the back button. A lone root passes
    // null, so no back button appears; the size check also keeps the unsigned subtraction from
    // wrapping.
    auto below = stack_.size() > 1 ? stack_[stack_.size() - 2] : nullptr;
    bar_->setItems(top, below);
}

// Changes at once, whatever the second argument says.
void NavigationController::setNavigationBarHidden(bool hidden, bool) {
    barHidden_ = hidden;
    if (bar_) bar_->hidden = hidden;
}

// Expects stack_ to hold the new order already, since the bar is updated from it. `from` and `to`
// are the old and new top and either may be null; `removed` lists the controllers that left, shown
// or not; `pushing` is true when `to` is new to the stack.
void NavigationController::switchTop(std::shared_ptr<ViewController> from, std::shared_ptr<ViewController> to,
                                     bool animated, std::vector<std::shared_ptr<ViewController>> removed,
                                     bool pushing) {
    // The children get appearance calls only while this controller is itself on screen or coming
    // on.
    bool live = appearance() == Appearance::Appeared || appearance() == Appearance::Appearing;
    // An animator is asked for only when there is a visible change between two different
    // controllers; if the delegate gives one, the rest of this method is skipped.
    if (animated && live && from && to && from != to && isViewLoaded()) {
        if (auto animator = delegateAnimator(*from, *to, pushing)) {
            runCustomTransition(animator, std::move(from), std::move(to), std::move(removed), pushing);
            return;
        }
    }
    if (isViewLoaded()) {
        const auto& container = viewIfLoaded();
        if (to) {
            const auto& tv = to->view();
            tv->setFrame(container->bounds());
            tv->autoresizingMask = Autoresize::FlexibleSize;
            // A view already in the container keeps its place, as when the top stays the same.
            if (tv->superview() != container) container->insertSubviewBelow(tv, bar_);
        }
        if (from && from != to && from->isViewLoaded() && from->viewIfLoaded()->superview() == container) {
            from->viewIfLoaded()->removeFromSuperview();
        }
    }
    for (auto& r : removed) {
        r->setMovingFromParent(true);
        r->willMoveToParentViewController(nullptr);
    }
    if (to && pushing) to->setMovingToParent(true);
    if (auto d = delegate.lock(); d && to) d->willShowViewController(*this, *to, animated);
    if (live && from != to) {
        if (from) from->beginAppearanceTransition(false, animated);
        if (to) to->beginAppearanceTransition(true, animated);
    }
    updateBar();
    if (auto tab = tabBarController()) tab->updateTabBarVisibility();

    auto self = std::static_pointer_cast<NavigationController>(weak_from_this().lock());
    // The closing half, in the reverse sense of the calls above: appearance ends before the
    // removed controllers are let go and told so, and the delegate hears last. The captured
    // pointers keep this controller and the removed ones alive until then.
    afterTransition(animated && live, [self, raw = this, from, to, removed, pushing, animated] {
        if (from && from != to) from->endAppearanceTransition();
        if (to) to->endAppearanceTransition();
        for (auto& r : removed) {
            raw->releaseChild(r.get());
            r->didMoveToParentViewController(nullptr);
            r->setMovingFromParent(false);
        }
        if (to && pushing) {
            to->didMoveToParentViewController(raw);
            to->setMovingToParent(false);
        }
        if (auto d = raw->delegate.lock(); d && to) d->didShowViewController(*raw, *to, animated);
    });
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> vc, bool animated) {
    // A strong reference for the length of the call, as the callbacks below could drop the last
    // one held elsewhere.
    auto keep = weak_from_this().lock();
    finishTransitions();
    // Refuses a controller that already has a parent or is being presented, and this controller
    // itself; nothing is changed then.
    if (!vc || vc.get() == this || vc->parentViewController() || vc->presentingViewController()) return;
    auto from = topViewController();
    vc->willMoveToParentViewController(this);
    adoptChild(vc);
    stack_.push_back(vc);
    switchTop(from, vc, animated, {}, true);
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
    auto keep = weak_from_this().lock();
    finishTransitions();
    // The root is never popped. Checked after finishTransitions, which may itself change the
    // stack.
    if (stack_.size() < 2) return nullptr;
    auto top = stack_.back();
    stack_.pop_back();
    switchTop(top, stack_.back(), animated, {top}, false);
    return top;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(
    const std::shared_ptr<ViewController>& target, bool animated) {
    auto keep = weak_from_this().lock();
    auto vc = target;  // the end of a transition may change the stack it lies in
    finishTransitions();
    auto it = std::find(stack_.begin(), stack_.end(), vc);
    // Nothing to do when the target is not on the stack or is already on top.
    if (it == stack_.end() || it + 1 == stack_.end()) return {};
    // From A, B, C, D back to B this is C, D, lowest first. Only D was showing, but both are
    // released.
    std::vector<std::shared_ptr<ViewController>> popped(it + 1, stack_.end());
    auto from = stack_.back();
    stack_.erase(it + 1, stack_.end());
    switchTop(from, vc, animated, popped, false);
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewController(bool animated) {
    auto keep = weak_from_this().lock();
    finishTransitions();
    if (stack_.empty()) return {};
    return popToViewController(stack_.front(), animated);
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers,
                                              bool animated) {
    auto keep = weak_from_this().lock();
    finishTransitions();
    // Nulls are dropped first, so controllers.back() below is a real controller. An empty list is
    // allowed and leaves no top.
    controllers.erase(std::remove(controllers.begin(), controllers.end(), nullptr), controllers.end());
    auto from = topViewController();
    std::vector<std::shared_ptr<ViewController>> removed;
    // Compared with the old stack, so controllers in both lists are neither released nor adopted
    // again.
    for (auto& old : stack_) {
        if (std::find(controllers.begin(), controllers.end(), old) == controllers.end()) removed.push_back(old);
    }
    bool pushing = false;
    for (auto& c : controllers) {
        if (std::find(stack_.begin(), stack_.end(), c) == stack_.end()) {
            c->willMoveToParentViewController(this);
            adoptChild(c);
            // Counts as a push only when the new last controller was not on the stack: A, B to A,
            // C is a push, A, B to A is not.
            pushing = pushing || c == controllers.back();
        }
    }
    stack_ = std::move(controllers);
    switchTop(from, topViewController(), animated, removed, pushing);
}

}  // namespace kit
