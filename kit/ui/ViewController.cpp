/*
 * Keeps the links between screens and sends their appearance callbacks in a fixed order.
 * Containment links go down through owning pointers and up through raw ones, and modal links sit
 * on the root of a containment tree, so a call on a nested child is answered by its top-most
 * ancestor. A change of screen first ends the running transitions, then updates links and views,
 * sends the will- callbacks and passes the did- callbacks with the completion to afterTransition.
 * That runs them at once or on a timer, and a list shared through the current Environment lets the
 * next change end them early.
 */
#include "kit/ui/ViewController.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "kit/foundation/Environment.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Screen.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/TabBarItem.h"
#include "kit/ui/Window.h"

namespace kit {

ViewController::ViewController() = default;

// Children and a presented controller may outlive this one through other owners, so their raw
// pointers back to it are cleared here. The == this tests leave alone a link that has since moved
// to another owner.
ViewController::~ViewController() {
    for (auto& c : children_) {
        if (c->parent_ == this) c->parent_ = nullptr;
    }
    if (presented_ && presented_->presenting_ == this) presented_->presenting_ = nullptr;
    if (view_ && view_->controller_ == this) view_->controller_ = nullptr;
}

// ---- View ----

const std::shared_ptr<View>& ViewController::view() {
    if (!view_) {
        // view_ is still null here, so a loadView override must hand its view to setView and not
        // call view(), which would enter loadView again. An override that sets nothing gets a
        // plain screen-sized view.
        loadView();
        if (!view_) setView(std::make_shared<View>(Rect{0, 0, Screen::main().width, Screen::main().height}));
        // Runs after view_ is set, so viewDidLoad may call view() without loading twice.
        viewDidLoad();
    }
    return view_;
}

// The old view forgets this controller only if it still points here; it may have been given to
// another controller in the meantime. Passing null unloads the view, and the next view() call
// builds a new one.
void ViewController::setView(std::shared_ptr<View> view) {
    if (view_ && view_->controller_ == this) view_->controller_ = nullptr;
    view_ = std::move(view);
    if (view_) view_->controller_ = this;
}

void ViewController::loadView() {
    auto v = std::make_shared<View>(Rect{0, 0, Screen::main().width, Screen::main().height});
    v->backgroundColor = Color::white();
    setView(std::move(v));
}

// ---- Title ----

void ViewController::setTitle(std::string title) {
    title_ = std::move(title);
    navigationItem_.setTitle(title_);
    // An item not created yet needs no update, because tabBarItem() builds it from title_ on first
    // use.
    if (tabBarItem_) tabBarItem_->setTitle(title_);
}

const std::shared_ptr<TabBarItem>& ViewController::tabBarItem() {
    if (!tabBarItem_) tabBarItem_ = std::make_shared<TabBarItem>(title_, nullptr);
    return tabBarItem_;
}

// A replaced item keeps its own title until the next setTitle. After null, tabBarItem() makes a
// new one from title_.
void ViewController::setTabBarItem(std::shared_ptr<TabBarItem> item) { tabBarItem_ = std::move(item); }

// ---- Containment ----

std::shared_ptr<ViewController> ViewController::parentViewController() const {
    return parent_ ? parent_->weak_from_this().lock() : nullptr;
}

// Links the child without sending any move callbacks; those are left to the callers. The old
// parent lets go first, so a child is not listed under two parents, and the search keeps it from
// being listed twice under this one.
void ViewController::adoptChild(const std::shared_ptr<ViewController>& child) {
    if (child->parent_ && child->parent_ != this) child->parent_->releaseChild(child.get());
    child->parent_ = this;
    if (std::find(children_.begin(), children_.end(), child) == children_.end()) children_.push_back(child);
}

void ViewController::releaseChild(ViewController* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == child; });
    if (it == children_.end()) return;
    // Cleared before the erase, which may drop the last reference and destroy the child.
    if (child->parent_ == this) child->parent_ = nullptr;
    children_.erase(it);
}

// Null, this controller itself and a child already here are ignored. The will- callback goes out
// while the child still has its old parent; the did- callback is not sent from here, so whoever
// adds the child sends it.
void ViewController::addChildViewController(std::shared_ptr<ViewController> child) {
    if (!child || child.get() == this || child->parent_ == this) return;
    child->willMoveToParentViewController(this);
    adoptChild(child);
}

void ViewController::removeFromParentViewController() {
    if (!parent_) return;
    // The parent may hold the last reference, and the did- callback below still runs on this
    // object.
    auto keep = weak_from_this().lock();
    parent_->releaseChild(this);
    didMoveToParentViewController(nullptr);
}

// Follows containment only: a presented controller is the root of its own tree, and its presenter
// is not an ancestor.
ViewController* ViewController::rootAncestor() {
    ViewController* v = this;
    while (v->parent_) v = v->parent_;
    return v;
}

const ViewController* ViewController::rootAncestor() const {
    const ViewController* v = this;
    while (v->parent_) v = v->parent_;
    return v;
}

// Starts at the parent, so a navigation controller does not find itself, and stops at the nearest
// match. The search does not cross from a presented controller to its presenter.
std::shared_ptr<NavigationController> ViewController::navigationController() const {
    for (ViewController* p = parent_; p; p = p->parent_) {
        if (auto* nav = dynamic_cast<NavigationController*>(p)) {
            return std::static_pointer_cast<NavigationController>(nav->weak_from_this().lock());
        }
    }
    return nullptr;
}

std::shared_ptr<TabBarController> ViewController::tabBarController() const {
    for (ViewController* p = parent_; p; p = p->parent_) {
        if (auto* tab = dynamic_cast<TabBarController*>(p)) {
            return std::static_pointer_cast<TabBarController>(tab->weak_from_this().lock());
        }
    }
    return nullptr;
}

// ---- Appearance ----

std::vector<std::shared_ptr<ViewController>> ViewController::childrenForAppearance() const {
    std::vector<std::shared_ptr<ViewController>> out;
    for (auto& c : children_) {
        // A child whose view is not loaded is skipped rather than loaded. The result is a copy
        // that owns the children, so a callback may change children_ during the caller's loop.
        if (view_ && c->view_ && c->view_->isDescendantOf(view_.get())) out.push_back(c);
    }
    return out;
}

// Moves to Appearing or Disappearing and tells the children after this controller. A repeated call
// in the same direction does nothing, for the children too. A reversal is allowed: begin(true),
// begin(false), end gives viewWillAppear, viewWillDisappear, viewDidDisappear, with no
// viewDidAppear.
void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    auto keep = weak_from_this().lock();
    if (appearing) {
        if (appearance_ == Appearance::Appeared || appearance_ == Appearance::Appearing) return;
        // Loads the view first, so viewDidLoad comes before viewWillAppear.
        view();
        // Set before the callback, so a callback that asks for the same transition again returns
        // early.
        appearance_ = Appearance::Appearing;
        appearanceAnimated_ = animated;
        viewWillAppear(animated);
    } else {
        if (appearance_ == Appearance::Disappeared || appearance_ == Appearance::Disappearing) return;
        appearance_ = Appearance::Disappearing;
        appearanceAnimated_ = animated;
        viewWillDisappear(animated);
    }
    for (auto& c : childrenForAppearance()) c->beginAppearanceTransition(appearing, animated);
}

// Settles whichever direction is under way, with the animated flag saved at its beginning. In a
// settled state it does nothing, so an end without a begin sends no callback.
void ViewController::endAppearanceTransition() {
    auto keep = weak_from_this().lock();
    if (appearance_ == Appearance::Appearing) {
        appearance_ = Appearance::Appeared;
        viewDidAppear(appearanceAnimated_);
    } else if (appearance_ == Appearance::Disappearing) {
        appearance_ = Appearance::Disappeared;
        viewDidDisappear(appearanceAnimated_);
    } else {
        return;
    }
    for (auto& c : childrenForAppearance()) c->endAppearanceTransition();
}

// ---- Transitions on the clock ----

namespace {

struct RunningTransitions {
    // Ids start at 1, so the 0 that afterTransition starts with matches no entry.
    std::uint64_t next = 1;
    // Oldest first.
    std::vector<std::pair<std::uint64_t, std::function<void()>>> running;
};
RunningTransitions& runningTransitions() { return Environment::current().get<RunningTransitions>(); }

// Ends that start transitions of their own (a dismissal's completion that
// presents) are ended too, up to this many in all.
constexpr int kViewControllerEndingsAtOnce = 64;

}  // namespace

std::uint64_t ViewController::beginTransition(std::function<void()> finish) {
    auto& r = runningTransitions();
    const std::uint64_t id = r.next++;
    r.running.emplace_back(id, std::move(finish));
    return id;
}

void ViewController::endTransition(std::uint64_t id) {
    std::erase_if(runningTransitions().running, [id](const auto& t) { return t.first == id; });
}

void ViewController::finishTransitions() {
    auto& running = runningTransitions().running;
    for (int n = 0; !running.empty(); ++n) {
        // Checked before an ending runs: 64 endings run, and a transition still listed then is
        // logged and left to its timer. The count belongs to one call; a nested call has its own.
        if (n == kViewControllerEndingsAtOnce) {
            log::printf("Transitions keep starting as the running ones end; %zu left running", running.size());
            return;
        }
        // Taken out of the list before it runs, because the ending may start a transition or call
        // finishTransitions itself, and both change the list.
        auto finish = std::move(running.front().second);
        running.erase(running.begin());
        if (finish) finish();
    }
}

bool ViewController::transitionsRunning() { return !runningTransitions().running.empty(); }

// Without animation fn has run by the time this returns. Otherwise a timer and an entry in the
// running list share fn, and whichever comes first takes it and leaves null for the other, so it
// runs once.
void ViewController::afterTransition(bool animated, std::function<void()> fn) {
    if (!animated) {
        fn();
        return;
    }
    auto end = std::make_shared<std::function<void()>>(std::move(fn));
    // The timer's closure needs the transition id and the transition's closure needs the timer id.
    // The timer is made first, and the id is filled in through this shared value afterwards.
    auto id = std::make_shared<std::uint64_t>(0);
    const TimerId timer = RunLoop::main().schedule(transitionDuration, [end, id] {
        // Unlisted before fn runs, so a transition that fn starts does not find this one still
        // running.
        endTransition(*id);
        if (auto run = std::exchange(*end, nullptr)) run();
    });
    *id = beginTransition([end, timer] {
        RunLoop::main().cancel(timer);
        if (auto run = std::exchange(*end, nullptr)) run();
    });
}

// ---- Modal presentation ----

std::shared_ptr<ViewController> ViewController::presentedViewController() const {
    return rootAncestor()->presented_;
}

std::shared_ptr<ViewController> ViewController::presentingViewController() const {
    auto* p = rootAncestor()->presenting_;
    return p ? p->weak_from_this().lock() : nullptr;
}

bool ViewController::presentViewController(std::shared_ptr<ViewController> vc, bool animated,
                                           std::function<void()> completion) {
    auto keep = weak_from_this().lock();
    // Comes before the checks, since an ending can change them: a dismissal still running clears
    // presented_ here, and the new presentation is then accepted.
    finishTransitions();
    ViewController* ctx = rootAncestor();
    // A controller inside a container or already presented is refused. On false the completion is
    // not called.
    if (!vc || vc.get() == ctx || vc->parent_ || vc->presenting_) return false;
    if (ctx->presented_) {
        log::printf("Attempt to present %s on %s which is already presenting %s",
                    std::string(vc->className()).c_str(), std::string(ctx->className()).c_str(),
                    std::string(ctx->presented_->className()).c_str());
        return false;
    }
    auto ctxKeep = ctx->weak_from_this().lock();
    std::shared_ptr<Window> window = ctx->view_ ? ctx->view_->window() : nullptr;
    if (!window) window = Window::keyWindow();

    // Linked before view() is called, so the new controller's loadView and viewDidLoad can already
    // see their presenter.
    ctx->presented_ = vc;
    vc->presenting_ = ctx;
    vc->beingPresented_ = true;
    const auto& pv = vc->view();
    if (window) {
        pv->setFrame(window->bounds());
        pv->autoresizingMask = Autoresize::FlexibleSize;
        window->addContentView(pv);
    }
    bool covers = vc->modalPresentationStyle == ModalPresentationStyle::FullScreen;
    // Only the FullScreen style makes the presenter disappear; under the other styles it stays
    // Appeared and its view stays in the window.
    if (covers) ctx->beginAppearanceTransition(false, animated);
    vc->beginAppearanceTransition(true, animated);
    afterTransition(animated, [ctxKeep, vc, covers, completion = std::move(completion)] {
        if (covers && ctxKeep) {
            ctxKeep->endAppearanceTransition();
            // The covered screen leaves the window until the dismissal (not
            // when a dismissal already began during the presentation).
            if (ctxKeep->view_ && ctxKeep->view_->window() && vc->presenting_ == ctxKeep.get() &&
                !vc->beingDismissed_) {
                // A weak reference is enough, as the presenter's own view_ keeps the detached view
                // alive.
                vc->coveredView_ = ctxKeep->view_;
                ctxKeep->view_->removeFromSuperview();
            }
        }
        vc->endAppearanceTransition();
        // Cleared after viewDidAppear, which can therefore still read isBeingPresented() as true.
        // The completion comes last and finds the presentation settled.
        vc->beingPresented_ = false;
        if (completion) completion();
    });
    return true;
}

// What lies above goes first. If A presents B and B presents C, a call on A dismisses both, while
// a call on B or C dismisses C. With nothing to dismiss, the completion is not called.
void ViewController::dismissViewController(bool animated, std::function<void()> completion) {
    auto keep = weak_from_this().lock();
    finishTransitions();
    ViewController* ctx = rootAncestor();
    if (ctx->presented_) {
        ctx->dismissPresented(animated, std::move(completion));
    } else if (ctx->presenting_) {
        ctx->presenting_->dismissPresented(animated, std::move(completion));
    }
}

void ViewController::dismissPresented(bool animated, std::function<void()> completion) {
    auto self = weak_from_this().lock();
    std::vector<std::shared_ptr<ViewController>> chain;
    for (auto p = presented_; p; p = p->presented_) chain.push_back(p);
    if (chain.empty()) return;
    for (auto& c : chain) c->beingDismissed_ = true;
    // From the top down. A screen already covered is Disappeared, so it ignores this and gets no
    // second set of callbacks.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->beginAppearanceTransition(false, animated);

    // The covered screen comes back under the lowest presented screen still
    // shown: once a stack of presentations has settled, each covered the one
    // below, so only the top one is left in the window.
    auto covered = chain.front()->coveredView_.lock();
    // With A, B and C full screen and settled, B's view has no superview, so A's view goes back
    // under C's. If nothing was covered the loop does not run.
    for (auto it = chain.begin(); covered && it != chain.end(); ++it) {
        const auto& shown = (*it)->view_;
        if (auto parent = shown ? shown->superview() : nullptr) {
            parent->insertSubviewBelow(covered, shown);
            break;
        }
    }
    // A presenter that was not covered is still Appeared, so this call does nothing for it.
    beginAppearanceTransition(true, animated);
    for (auto& c : chain) {
        // The views leave at once even when animated; the did- callbacks and the clearing of links
        // wait for the end.
        if (c->view_) c->view_->removeFromSuperview();
    }
    afterTransition(animated, [self, chain, completion = std::move(completion)] {
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->endAppearanceTransition();
        if (self) self->endAppearanceTransition();
        for (auto& c : chain) {
            c->beingDismissed_ = false;
            c->presenting_ = nullptr;
            // The captured chain still owns these controllers, so cutting the links destroys none
            // of them during the loop.
            c->presented_.reset();
        }
        // Cleared before the completion, which may then present something else from the same
        // screen.
        if (self && self->presented_ == chain.front()) self->presented_.reset();
        if (completion) completion();
    });
}

}  // namespace kit
