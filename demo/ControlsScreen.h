#pragma once
// A demo page for the shared pop-up controls that no built screen opens yet:
// the hint bubble, the centred pop-up, the arrow popover, the popover list
// the full-screen image viewer, and the composers' hold-to-talk panel and
// web-editor first-use card, the pin dialog and the head image's ripple;
// the zones page and the follow-boards pop-up until the community home hosts
// them.  Opened with `open controls`.

#include <memory>

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "src/ui/AchieveNoticeViewDelegate.h"
#include "src/ui/AddToTopView.h"
#include "src/forum/FocusPlateView.h"
#include "src/ui/BaseViewController.h"
#include "src/ui/Beakpane.h"
#include "src/ui/HeadImageView.h"

namespace client {

class ControlsScreen : public BaseViewController, public AchieveNoticeViewDelegate, public PostAddToTop {
public:
    static constexpr const char* kTarget = "controls";
    // Makes the page reachable by its router name.
    static void registerTarget();

    void viewDidLoad() override;
    // The first-use card's confirm: the scanner, as the composer opens it.
    void clickCertainBtnInView(kit::View* view) override;
    // The pin dialog's title: shown, and the dialog closed.
    void finishTopic(const std::string& title) override;

private:
    // A yellow 160-point button at (20, y) in parent.
    std::shared_ptr<kit::Button> addButton(kit::View& parent, const char* title, double y);
    // The hot boards, fresh from the server, in the follow-boards pop-up.
    void showHotBoards();

    std::shared_ptr<Beakpane> pane_;
    std::shared_ptr<kit::View> sizeRow_;
    std::shared_ptr<kit::ImageView> avatar_;
    std::shared_ptr<FocusPlateView> hotBoards_;
    std::shared_ptr<AddToTopView> pinDialog_;
    std::shared_ptr<HeadImageView> head_;
};

}  // namespace client
