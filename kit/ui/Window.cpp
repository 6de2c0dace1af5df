/*
 * Manages a window's root controller, its layering of subviews and its place among the shown
 * windows. Key and shown windows sit in a registry fetched from the current Environment, which
 * holds them weakly. The shown_ flag links the two halves: a root set before makeKeyAndVisible
 * gets its appearance calls there, one set later gets them during the swap. Methods that register
 * the window or start a transition call shared_from_this, so it must already be owned by a
 * shared_ptr.
 */
#include "kit/ui/Window.h"

#include "kit/foundation/Environment.h"

#include <algorithm>

#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Screen.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUDView.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/ViewController.h"

namespace kit {

namespace {
struct WindowRegistry {
    std::weak_ptr<Window> key;
    std::vector<std::weak_ptr<Window>> shown;
};
WindowRegistry& registry() {
    return Environment::current().get<WindowRegistry>();
}
}  // namespace

Window::Window() : Window(Rect{0, 0, Screen::main().width, Screen::main().height}) {}

Window::Window(const Rect& frame) : View(frame) {}

Window::~Window() {
    if (layoutTimer_) RunLoop::main().cancel(layoutTimer_);
}

void Window::requestLayoutPass() {
    auto& loop = RunLoop::main();
    // The id stays set after a pass has run, so the loop is asked whether it is still pending; a
    // burst of requests then shares one pass.
    if (layoutTimer_ && loop.isScheduled(layoutTimer_)) return;
    std::weak_ptr<View> weak = weak_from_this();
    layoutTimer_ = loop.schedule(0, [weak] {
        if (auto w = weak.lock()) w->layoutIfNeeded();
    });
}

void Window::setRootViewController(std::shared_ptr<ViewController> vc) {
    if (vc == root_) return;
    // Keeps the outgoing controller alive past the reassignment of root_, since its closing
    // appearance call comes last.
    auto old = root_;
    if (old && shown_) old->beginAppearanceTransition(false, false);
    // Asking isViewLoaded first avoids touching a view never made, and the superview check leaves
    // alone one that has since moved elsewhere.
    if (old && old->isViewLoaded() && old->viewIfLoaded()->superview().get() == this) {
        old->viewIfLoaded()->removeFromSuperview();
    }
    root_ = std::move(vc);
    if (root_) {
        const auto& v = root_->view();
        v->setFrame(bounds());
        v->autoresizingMask = Autoresize::FlexibleSize;
        insertSubview(v, 0);
        if (shown_) root_->beginAppearanceTransition(true, false);
    }
    // Both transitions end only after the views are swapped, the old controller's before the new
    // one's.
    if (old && shown_) old->endAppearanceTransition();
    if (root_ && shown_) root_->endAppearanceTransition();
}

void Window::transitionToRootViewController(std::shared_ptr<ViewController> vc, double duration,
                                            std::function<void()> completion) {
    auto self = std::static_pointer_cast<Window>(shared_from_this());
    View::transition(
        self, duration, AnimationOption::TransitionCrossDissolve,
        [self, vc = std::move(vc)] { self->setRootViewController(vc); },
        [completion = std::move(completion)](bool) {
            if (completion) completion();
        });
}

void Window::makeKeyWindow() {
    registry().key = std::static_pointer_cast<Window>(shared_from_this());
}

void Window::makeKeyAndVisible() {
    makeKeyWindow();
    ProgressHUDView::install();
    hidden = false;
    auto& shown = registry().shown;
    bool known = std::any_of(shown.begin(), shown.end(), [&](auto& w) { return w.lock().get() == this; });
    if (!known) shown.push_back(std::static_pointer_cast<Window>(shared_from_this()));
    // Appearance is sent on the first showing only; later calls just make the window key, unhide
    // it and lay it out.
    if (!shown_) {
        shown_ = true;
        if (root_) {
            root_->beginAppearanceTransition(true, false);
            root_->endAppearanceTransition();
        }
    }
    layoutIfNeeded();
}

bool Window::isKeyWindow() const { return registry().key.lock().get() == this; }

std::shared_ptr<Window> Window::keyWindow() { return registry().key.lock(); }

std::vector<std::shared_ptr<Window>> Window::windows() {
    std::vector<std::shared_ptr<Window>> out;
    // Dead windows stay listed as expired entries, so they are skipped here.
    for (auto& w : registry().shown) {
        if (auto s = w.lock()) out.push_back(s);
    }
    return out;
}

void Window::resetAll() {
    registry().key.reset();
    registry().shown.clear();
}

bool Window::isOverlay(const View* view) const {
    return std::any_of(overlays_.begin(), overlays_.end(), [&](auto& o) { return o.lock().get() == view; });
}

void Window::addContentView(std::shared_ptr<View> view) {
    overlays_.erase(std::remove_if(overlays_.begin(), overlays_.end(), [](auto& o) { return o.expired(); }),
                    overlays_.end());
    // With no overlay present the view goes on top. With subviews root, sheet, alert, where alert
    // is an overlay, the index becomes 2 and the new view lands between sheet and alert.
    std::size_t index = subviews().size();
    for (std::size_t i = 0; i < subviews().size(); ++i) {
        if (isOverlay(subviews()[i].get())) {
            index = i;
            break;
        }
    }
    insertSubview(std::move(view), index);
}

void Window::addOverlay(std::shared_ptr<View> view) {
    // Recorded before the pointer is moved away below, and once only, however often the view is
    // added.
    if (!isOverlay(view.get())) overlays_.push_back(view);
    addSubview(std::move(view));
}

std::shared_ptr<ViewController> Window::visibleViewController() const {
    auto vc = root_;
    while (vc) {
        // A presented controller wins over container content, so a tab controller presenting a
        // sheet yields the sheet. An empty container is itself the answer, and no root gives null.
        if (auto p = vc->presentedViewController()) {
            vc = p;
        } else if (auto* nav = dynamic_cast<NavigationController*>(vc.get())) {
            auto top = nav->topViewController();
            if (!top) break;
            vc = top;
        } else if (auto* tab = dynamic_cast<TabBarController*>(vc.get())) {
            auto sel = tab->selectedViewController();
            if (!sel) break;
            vc = sel;
        } else {
            break;
        }
    }
    return vc;
}

}  // namespace kit
