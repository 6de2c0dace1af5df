#pragma once
// The navigation stack of a tab.  Bars in the app's dark colour with white
// titles; every screen pushed onto a non-empty stack hides the tab bar, and
// pushes through this class are always animated.  The orientation question
// goes to the screen on top.

#include <memory>

#include "kit/ui/NavigationController.h"

namespace client {

class BaseNavigationController : public kit::NavigationController, public kit::NavigationControllerDelegate {
public:
    using kit::NavigationController::NavigationController;
    std::string_view className() const override { return "BaseNavigationController"; }

    void viewDidLoad() override;
    // Marks vc to hide the bottom bar when the stack is not empty, then
    // pushes it animated whatever the flag says.
    void pushViewController(std::shared_ptr<kit::ViewController> vc, bool animated);

    bool shouldAutorotate() const override;
    unsigned supportedOrientations() const override;

    // Pushes made through the platform class (a screen's navigationController())
    // get the same bottom-bar rule here, before the tab bar is updated.
    void willShowViewController(kit::NavigationController& nav, kit::ViewController& vc, bool animated) override;
};

}  // namespace client
