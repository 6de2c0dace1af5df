#pragma once
// One tile of the follow-boards pop-up: the board's picture with its name
// over the bottom edge, and a follow button below.

#include <memory>

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"
#include "src/posts/PostTag.h"

namespace client {

class FocusPlate : public kit::View {
public:
    explicit FocusPlate(const kit::Rect& frame);
    std::string_view className() const override { return "FocusPlate"; }

    std::shared_ptr<kit::ImageView> imageView;
    std::shared_ptr<kit::Label> plateLabel;
    // Selected means followed.
    std::shared_ptr<kit::Button> focusBtn;
    PostTag model;

    // Shows the model: picture, name and follow state.
    void fill();
    // Title and colours of a follow button from its selected flag.
    static void setFocusStatus(kit::Button& button);
};

}  // namespace client
