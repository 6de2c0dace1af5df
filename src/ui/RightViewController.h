#pragma once
// A base screen with a "完成" (done) button at the right of its navigation
// view; the edit screens derive from it and implement finish().

#include "src/ui/BaseViewController.h"

namespace client {

class RightViewController : public BaseViewController {
public:
    std::string_view className() const override { return "RightViewController"; }

    void viewDidLoad() override;
    // The "完成" button's action; the base does nothing.
    virtual void finish(kit::Button& sender);
};

}  // namespace client
