#pragma once
// A user-centre screen that no screen opens: an opaque platform navigation
// bar with a "完成" button that does nothing.

#include "src/ui/BaseViewController.h"

namespace client {

class UserCenterViewController : public BaseViewController {
public:
    std::string_view className() const override { return "UserCenterViewController"; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // The "完成" button's action: nothing.
    void finish() {}

private:
    void makeBarOpaque();
};

}  // namespace client
