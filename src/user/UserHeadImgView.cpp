/*
 * Builds the row with its button first and the picture after it, on top; the row's subviews own
 * both, and the members are weak handles.
 */
#include "src/user/UserHeadImgView.h"

#include "kit/foundation/Screen.h"
#include "kit/ui/Image.h"

namespace client {

std::shared_ptr<UserHeadImgView> UserHeadImgView::instanceUserHeadImgView() {
    const double width = kit::Screen::main().width;
    auto row = std::make_shared<UserHeadImgView>();
    row->setFrame({0, 0, width, kHeight});
    row->backgroundColor = kit::Color::white();

    auto button = std::make_shared<GestureSetButton>(kit::Rect{0, 0, width, kHeight});
    button->setTitle("头像");
    button->setImage(kit::Image::named("us_common_more", {14, 14}));
    row->addSubview(button);
    row->uptateImgBtn = button;

    // Ends 34 points before the right edge, with 7 points above and below (7 + 66 + 7 = 80).
    auto picture = std::make_shared<kit::ImageView>(kit::Rect{width - 100, 7, 66, 66});
    row->addSubview(picture);
    row->userHeadImg = picture;
    return row;
}

}  // namespace client
