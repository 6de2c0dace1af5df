/*
 * Lays out the header once, in the constructor, with fixed positions inside a frame expected to be
 * about 170 by 70. The order of adding is the stacking order: the white band lies at the back,
 * then the ring, the avatar and the labels, with the follow button over the band's right end. The
 * screens reach the subviews through the public pointers, which are set from construction on.
 */
#include "src/live/LiveAnchorView.h"

namespace client {
namespace {
// Half the avatar ring: the band starts under the ring's middle.
constexpr double kRingHalf = 17.5;
}  // namespace

LiveAnchorView::LiveAnchorView(const kit::Rect& frame) : kit::View(frame) {
    backgroundColor = kit::Color::clear();
    mainLayout();
}

void LiveAnchorView::mainLayout() {
    backView = std::make_shared<kit::View>(kit::Rect{kRingHalf, 0, bounds().width - kRingHalf, 35});
    backView->backgroundColor = kit::Color::white();
    backView->layer().cornerRadius = 4;
    backView->autoresizingMask = kit::Autoresize::FlexibleWidth;
    addSubview(backView);

    auto ring = std::make_shared<kit::View>(kit::Rect{0, 0, 35, 35});
    ring->backgroundColor = kit::Color::white();
    ring->layer().cornerRadius = kRingHalf;
    addSubview(ring);

    // Two points in from the ring on each side, which leaves a white rim around the avatar.
    imageView = std::make_shared<UserImageView>(kit::Rect{2, 2, 31, 31});
    imageView->headImageView->layer().cornerRadius = 15.5;
    addSubview(imageView);

    nicknameLabel = std::make_shared<kit::Label>(kit::Rect{45, 0, 70, 17.5});
    nicknameLabel->font = kit::Font::system(13);
    addSubview(nicknameLabel);

    timeLabel = std::make_shared<kit::Label>(kit::Rect{45, 17.5, 70, 17.5});
    timeLabel->setText("00:00:00");
    timeLabel->font = kit::Font::system(12);
    addSubview(timeLabel);

    focusBtn = std::make_shared<kit::Button>(kit::Button::Type::Custom);
    const kit::Rect name = nicknameLabel->frame();
    // Comes to x = 45 + 70 = 115 and y = 5, so the button is centred on the 35-point band and ends
    // at 165.
    focusBtn->setFrame({name.x + name.width + 25 - 25, 17.5 - 12.5, 50, 25});
    focusBtn->setTitle("关注");
    focusBtn->titleLabel()->font = kit::Font::system(12);
    focusBtn->layer().cornerRadius = 4;
    addSubview(focusBtn);

    // Starts with no width, so the count stays invisible until a screen sizes the label.
    numberLabel = std::make_shared<kit::Label>(kit::Rect{0, 45, 0, 25});
    numberLabel->layer().cornerRadius = 4;
    numberLabel->setClipsToBounds(true);
    numberLabel->textAlignment = kit::TextAlignment::Center;
    numberLabel->font = kit::Font::system(12);
    numberLabel->backgroundColor = kit::Color::white();
    numberLabel->textColor = kit::Color::grayColor();
    addSubview(numberLabel);
}

}  // namespace client
