#pragma once
// The car tab's root screen; its brand index and condition search come later.

#include "src/ui/BaseViewController.h"

namespace client {

class CarViewController : public BaseViewController {
public:
    std::string_view className() const override { return "CarViewController"; }
    void viewDidLoad() override;
};

}  // namespace client
