/*
 * Puts the condition page on a screen of its own below the navigation bar and pushes the results
 * screen with the conditions the page hands over.
 */
#include "src/cars/CarConditionsController.h"

#include "kit/foundation/Screen.h"
#include "src/ui/ScreenRouter.h"

namespace client {

void CarConditionsController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle("条件选车");
    const double w = kit::Screen::main().width, h = kit::Screen::main().height;
    std::weak_ptr<CarConditionsController> weak = std::static_pointer_cast<CarConditionsController>(shared_from_this());
    // The page keeps this callback and the controller keeps the page, so a strong pointer here
    // would make a cycle.
    conditionView = CarConditionView::make({0, kNavigationHeight, w, h - kNavigationHeight}, [weak](const kit::Value& data) {
        auto self = weak.lock();
        if (!self) return;
        if (auto nav = self->navigationController()) ScreenRouter::push(*nav, "carFilterResults", "筛选结果", data);
    });
    view()->addSubview(conditionView);
}

}  // namespace client
