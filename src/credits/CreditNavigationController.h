#pragma once
// A navigation controller styled for the mall: white bar titles, a bar
// colour of the caller's choice, portrait only.

#include <memory>
#include <string>

#include "kit/ui/Color.h"
#include "kit/ui/InterfaceStyle.h"
#include "kit/ui/NavigationController.h"

namespace client {

class CreditNavigationController : public kit::NavigationController {
public:
    using kit::NavigationController::NavigationController;
    std::string_view className() const override { return "CreditNavigationController"; }

    void viewDidLoad() override;
    void setNavColorStyle(kit::Color color);

    bool shouldAutorotate() const override { return false; }
    unsigned supportedOrientations() const override { return kit::Orientation::Portrait; }
};

}  // namespace client
