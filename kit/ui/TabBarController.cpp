/*
 * Holds a list of child controllers and shows the selected one's view beneath a tab bar. Taps come
 * from the bar through onTap into userSelectTab, which consults the delegate and then shares
 * setSelectedIndex with programmatic selection. showSelected does the actual swap: it reads
 * selected_ as the new state, so callers update that first and pass in the previous controller.
 */
#include "kit/ui/TabBarController.h"

#include <algorithm>

#include "kit/foundation/Screen.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TabBarItem.h"

namespace kit {

std::shared_ptr<ViewController> TabBarController::selectedViewController() const {
    if (selected_ < 0 || selected_ >= int(tabs_.size())) return nullptr;
    return tabs_[std::size_t(selected_)];
}

std::vector<std::shared_ptr<ViewController>> TabBarController::childrenForAppearance() const {
    // Just the selected tab is listed, so the other tabs aren't counted as appearing along with
    // this controller.
    if (auto s = selectedViewController()) return {s};
    return {};
}

void TabBarController::makeBar() {
    if (bar_) return;
    bar_ = std::make_shared<TabBar>();
    // The bar belongs to this controller, so its callback holds the controller weakly to avoid an
    // ownership cycle.
    std::weak_ptr<ViewController> weak = weak_from_this();
    bar_->onTap = [weak](int index) {
        if (auto self = std::static_pointer_cast<TabBarController>(weak.lock())) self->userSelectTab(index);
    };
}

const std::shared_ptr<TabBar>& TabBarController::tabBar() {
    // Asking for the view first loads it if needed, which is where the bar gets made.
    view();
    return bar_;
}

void TabBarController::loadView() {
    auto v = std::make_shared<View>(Rect{0, 0, Screen::main().width, Screen::main().height});
    setView(v);
    makeBar();
    bar_->setFrame({0, v->bounds().height - TabBar::height, v->bounds().width, TabBar::height});
    bar_->autoresizingMask = Autoresize::FlexibleWidth | Autoresize::FlexibleTopMargin;
    v->addSubview(bar_);
    std::vector<std::shared_ptr<TabBarItem>> items;
    for (auto& t : tabs_) items.push_back(t->tabBarItem());
    bar_->setItems(items);
    bar_->setSelectedIndex(selected_);
    if (auto s = selectedViewController()) {
        const auto& sv = s->view();
        sv->setFrame(v->bounds());
        sv->autoresizingMask = Autoresize::FlexibleSize;
        // Index 0 puts the tab's view behind the bar, which was added before it.
        v->insertSubview(sv, 0);
    }
    updateTabBarVisibility();
}

void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool) {
    // Keeps this controller alive until the method returns, even if a callback along the way drops
    // the last outside reference.
    auto keep = weak_from_this().lock();
    finishTransitions();
    controllers.erase(std::remove(controllers.begin(), controllers.end(), nullptr), controllers.end());
    auto from = selectedViewController();
    for (auto& old : tabs_) {
        if (std::find(controllers.begin(), controllers.end(), old) == controllers.end()) {
            // A removed tab that was on screen gets its disappearance calls and loses its view
            // before it is released as a child.
            if (old == from) {
                old->beginAppearanceTransition(false, false);
                old->endAppearanceTransition();
                if (old->isViewLoaded()) old->viewIfLoaded()->removeFromSuperview();
            }
            releaseChild(old.get());
        }
    }
    tabs_ = std::move(controllers);
    for (auto& t : tabs_) adoptChild(t);
    if (bar_) {
        std::vector<std::shared_ptr<TabBarItem>> items;
        for (auto& t : tabs_) items.push_back(t->tabBarItem());
        bar_->setItems(items);
    }
    // The index is kept where possible: 3 becomes 1 when two tabs remain, and the initial -1
    // becomes 0, so the first tab is selected. An empty list gives -1.
    selected_ = tabs_.empty() ? -1 : std::clamp(selected_, 0, int(tabs_.size()) - 1);
    showSelected(from == selectedViewController() ? selectedViewController() : nullptr);
}

void TabBarController::setSelectedIndex(int index) {
    auto keep = weak_from_this().lock();
    finishTransitions();
    if (index < 0 || index >= int(tabs_.size()) || index == selected_) return;
    // The old controller must be read before selected_ changes, since selectedViewController()
    // looks it up through that index.
    auto from = selectedViewController();
    selected_ = index;
    showSelected(from);
}

void TabBarController::setSelectedViewController(const std::shared_ptr<ViewController>& vc) {
    auto it = std::find(tabs_.begin(), tabs_.end(), vc);
    if (it != tabs_.end()) setSelectedIndex(int(it - tabs_.begin()));
}

void TabBarController::showSelected(const std::shared_ptr<ViewController>& from) {
    auto to = selectedViewController();
    if (bar_) bar_->setSelectedIndex(selected_);
    // The bar is updated even when the controller stays the same, because its index may have
    // moved; the views and appearance calls are then left alone.
    if (from == to) return;
    bool live = appearance() == Appearance::Appeared || appearance() == Appearance::Appearing;
    if (isViewLoaded()) {
        const auto& container = viewIfLoaded();
        if (from && from->isViewLoaded() && from->viewIfLoaded()->superview() == container) {
            from->viewIfLoaded()->removeFromSuperview();
        }
        if (to) {
            const auto& tv = to->view();
            tv->setFrame(container->bounds());
            tv->autoresizingMask = Autoresize::FlexibleSize;
            container->insertSubviewBelow(tv, bar_);
        }
    }
    if (live) {
        // Both controllers begin their transitions before either one ends, with the outgoing one
        // first in each pair.
        if (from) from->beginAppearanceTransition(false, false);
        if (to) to->beginAppearanceTransition(true, false);
        if (from) from->endAppearanceTransition();
        if (to) to->endAppearanceTransition();
    }
    updateTabBarVisibility();
}

bool TabBarController::userSelectTab(int index) {
    if (index < 0 || index >= int(tabs_.size())) return false;
    auto keep = weak_from_this().lock();
    finishTransitions();
    // This copy of the pointer keeps the controller valid for didSelectViewController even if the
    // delegate replaces the tabs meanwhile.
    auto vc = tabs_[std::size_t(index)];
    if (auto d = delegate.lock(); d && !d->shouldSelectViewController(*this, *vc)) return false;
    if (index == selected_) {
        if (auto* nav = dynamic_cast<NavigationController*>(vc.get())) nav->popToRootViewController(true);
    } else {
        setSelectedIndex(index);
    }
    // The delegate is also told when the selected tab is tapped again. It is locked afresh here,
    // as it may have gone away during the switch.
    if (auto d = delegate.lock()) d->didSelectViewController(*this, *vc);
    return true;
}

void TabBarController::updateTabBarVisibility() {
    if (!bar_) return;
    bool hide = false;
    if (auto* nav = dynamic_cast<NavigationController*>(selectedViewController().get())) {
        const auto& stack = nav->viewControllers();
        // Counting starts at 1, so the root's own flag has no effect. One flagged controller above
        // the root is enough: with root, A and B stacked and A flagged, the bar stays hidden while
        // B is on top.
        for (std::size_t i = 1; i < stack.size(); ++i) hide = hide || stack[i]->hidesBottomBarWhenPushed;
    }
    bar_->hidden = hide;
}

}  // namespace kit
