#pragma once
// A screen showing the condition page on its own, until the car tab's root
// hosts the page in its pager.

#include <memory>

#include "src/cars/CarConditionView.h"
#include "src/ui/BaseViewController.h"

namespace client {

class CarConditionsController : public BaseViewController {
public:
    std::string_view className() const override { return "CarConditionsController"; }
    void viewDidLoad() override;
    std::shared_ptr<CarConditionView> conditionView;
};

}  // namespace client
