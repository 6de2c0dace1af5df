/*
 * Draws a bordered chip with a small icon at the left and one line of centred text beside it; the
 * border colour, text and icon are left to the owner.
 */
#include "src/posts/PlateSelectView.h"

#include "kit/foundation/Screen.h"

namespace client {

namespace {
// 1 on a screen 375 points wide, about 1.1 on one of 414.
double chipScale() { return kit::Screen::main().width / 375; }
}  // namespace

PlateSelectView::PlateSelectView(const kit::Rect& frame) : kit::View(frame) {
    backgroundColor = kit::Color::white();
    userInteractionEnabled = false;
    layer().cornerRadius = 4;
    layer().borderWidth = 0.5;
    imageView = std::make_shared<kit::ImageView>();
    addSubview(imageView);
    titleLabel = std::make_shared<kit::Label>();
    titleLabel->textAlignment = kit::TextAlignment::Center;
    titleLabel->font = kit::Font::system(13);
    titleLabel->numberOfLines = 1;
    titleLabel->adjustsFontSizeToFitWidth = true;
    titleLabel->minimumScaleFactor = 0.1;
    addSubview(titleLabel);
    // Both subviews must exist before this call, which places them.
    layoutSubviews();
}

void PlateSelectView::layoutSubviews() {
    const double s = chipScale();
    const kit::Rect b = bounds();
    // Centres the 8-point icon in a height of 27 scaled points: at scale 1 its y is 9.5.
    imageView->setFrame({6 * s, (27 * s - 8) / 2, 11.5, 8});
    titleLabel->setFrame({16 * s, 0, b.width - 16 * s, b.height});
}

}  // namespace client
