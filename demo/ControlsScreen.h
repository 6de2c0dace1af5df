#pragma once
// A demo page for the shared pop-up controls that no built screen opens yet:
// the hint bubble, the centred pop-up, the arrow popover, the popover list
// and the full-screen image viewer.  Opened with `open controls`.

#include <memory>

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "src/ui/BaseViewController.h"
#include "src/ui/Beakpane.h"

namespace client {

class ControlsScreen : public BaseViewController {
public:
    static constexpr const char* kTarget = "controls";
    // Makes the page reachable by its router name.
    static void registerTarget();

    void viewDidLoad() override;

private:
    std::shared_ptr<kit::Button> addButton(const char* title, double y);

    std::shared_ptr<Beakpane> pane_;
    std::shared_ptr<kit::View> sizeRow_;
    std::shared_ptr<kit::ImageView> avatar_;
};

}  // namespace client
