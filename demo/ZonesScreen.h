#pragma once
// The zones page as the community home will host it, on a screen of its
// own until the home is built: board groups, visited boards and a brand's
// car clubs.  It opens a board, an open club's board, or the cheer page of
// a club still to be opened.  Opened with `open zones` or from the controls page.

#include <memory>

#include "src/forum/PlateView.h"
#include "src/ui/BaseViewController.h"

namespace client {

class ZonesScreen : public BaseViewController, public PlateViewDelegate {
public:
    static constexpr const char* kTarget = "zones";
    static void registerTarget();
    std::string_view className() const override { return "ZonesScreen"; }

    void viewDidLoad() override;
    void platePick(const PostTag& tag) override;
    void didSelectedModel(const CarPlateModel& model, bool isOpen) override;

    std::shared_ptr<PlateView> plateView;
};

}  // namespace client
