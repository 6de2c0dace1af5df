#include "src/credits/CreditNavigationController.h"

#include "kit/ui/NavigationBar.h"

namespace client {

void CreditNavigationController::viewDidLoad() {
    kit::NavigationController::viewDidLoad();
    kit::NavigationBar::appearance().titleTextAttributes.color = kit::Color::white();
}

// Every bar here takes a bar tint colour, so the colour goes there and the items are white.
void CreditNavigationController::setNavColorStyle(kit::Color color) {
    auto& style = navigationBar()->style;
    style.barTintColor = color;
    style.tintColor = kit::Color::white();
}

}  // namespace client
