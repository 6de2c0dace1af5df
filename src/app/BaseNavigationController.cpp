/*
 * Styles the bar and applies the tab bar rule on two paths: the push override marks a screen
 * before it enters the stack, and the delegate callback marks one that is already there. For the
 * second path the controller acts as its own delegate, which viewDidLoad sets up.
 */
#include "src/app/BaseNavigationController.h"

#include "kit/ui/Color.h"
#include "kit/ui/Font.h"

namespace client {

void BaseNavigationController::viewDidLoad() {
    kit::NavigationController::viewDidLoad();
    auto& bar = navigationBar();
    bar->style.barTintColor = kit::Color::rgb(4, 19, 27, 1);
    kit::TextAttributes title;
    title.color = kit::Color::white();
    bar->style.titleTextAttributes = title;
    bar->setNeedsLayout();
    // shared_from_this requires that a shared_ptr already owns the controller when its view loads.
    delegate = std::dynamic_pointer_cast<kit::NavigationControllerDelegate>(shared_from_this());
}

void BaseNavigationController::pushViewController(std::shared_ptr<kit::ViewController> vc, bool /*animated*/) {
    // Tested before the push, while the stack still lacks vc: the root finds it empty and keeps
    // the tab bar.
    if (vc && !viewControllers().empty()) vc->hidesBottomBarWhenPushed = true;
    kit::NavigationController::pushViewController(std::move(vc), true);
}

void BaseNavigationController::willShowViewController(kit::NavigationController& nav, kit::ViewController& vc,
                                                      bool /*animated*/) {
    // Here vc is already on the stack, so emptiness says nothing and the root is recognised by its
    // address instead.
    const auto& stack = nav.viewControllers();
    // Anything above the root reached the stack while it was not empty.
    if (!stack.empty() && stack.front().get() != &vc) vc.hidesBottomBarWhenPushed = true;
}

bool BaseNavigationController::shouldAutorotate() const {
    // With nothing on the stack there is no screen to ask, so the platform's answer stands.
    auto top = topViewController();
    return top ? top->shouldAutorotate() : kit::NavigationController::shouldAutorotate();
}

unsigned BaseNavigationController::supportedOrientations() const {
    auto top = topViewController();
    return top ? top->supportedOrientations() : kit::NavigationController::supportedOrientations();
}

}  // namespace client
