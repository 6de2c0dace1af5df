#pragma once
// The anchor header at the top left of the room screens: round avatar,
// nickname, elapsed time, follow button and, below, the viewer count.  It
// only builds its subviews; the screens fill and move them.

#include <memory>

#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"
#include "src/ui/UserImageView.h"

namespace client {

class LiveAnchorView : public kit::View {
public:
    explicit LiveAnchorView(const kit::Rect& frame);
    std::string_view className() const override { return "LiveAnchorView"; }

    std::shared_ptr<UserImageView> imageView;
    std::shared_ptr<kit::Label> nicknameLabel;
    std::shared_ptr<kit::Label> timeLabel;
    std::shared_ptr<kit::Label> numberLabel;
    std::shared_ptr<kit::Button> focusBtn;
    // The white band behind nickname, time and follow button; follows the header's width.
    std::shared_ptr<kit::View> backView;

private:
    void mainLayout();
};

}  // namespace client
