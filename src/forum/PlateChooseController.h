#pragma once
// "全部专区": every board by group, full screen.  Each time the screen comes
// into view it asks the server for the board tree, shows it and stores it
// for the other pickers; a tapped board opens its page.

#include <memory>

#include "src/forum/PlatePickDelegate.h"
#include "src/forum/PlatePickerView.h"
#include "src/ui/BaseViewController.h"

namespace client {

class PlateChooseController : public BaseViewController, public PlatePickDelegate {
public:
    std::string_view className() const override { return "PlateChooseController"; }

    std::shared_ptr<PlatePickerView> platePicker;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void getCommunityTags();
    void platePick(const PostTag& tag) override;
};

}  // namespace client
