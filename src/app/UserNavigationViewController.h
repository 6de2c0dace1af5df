#pragma once
// The user tab's navigation stack: looks and pushes as BaseNavigationController
// but keeps the platform's own orientation answers.

#include "src/app/BaseNavigationController.h"

namespace client {

class UserNavigationViewController : public BaseNavigationController {
public:
    using BaseNavigationController::BaseNavigationController;
    std::string_view className() const override { return "UserNavigationViewController"; }

    bool shouldAutorotate() const override { return kit::NavigationController::shouldAutorotate(); }
    unsigned supportedOrientations() const override { return kit::NavigationController::supportedOrientations(); }
};

}  // namespace client
