/*
 * Lays out a picture and two centred labels once, at construction; after that a state change only
 * swaps texts and visibility.
 */
#include "src/live/LiveStatusView.h"

#include "kit/ui/Image.h"

namespace client {
namespace {
constexpr const char* kInterrupted = "直播中断，待会再试试吧";
}  // namespace

LiveStatusView::LiveStatusView(const kit::Rect& frame) : kit::View(frame) { mainLayout(); }

void LiveStatusView::mainLayout() {
    const double w = bounds().width;
    imageView = std::make_shared<kit::ImageView>(kit::Rect{0, 0, 75, 52.5});
    imageView->setCenter({w / 2, 30});
    imageView->image = kit::Image::named("di_live_graphic_sandclock");
    // Each label starts 10 below the one before: the picture ends at 30 + 26.25 = 56.25, so the
    // title starts at 66.25 and the count line at 116.25.
    titleLabel = std::make_shared<kit::Label>(kit::Rect{0, imageView->frame().maxY() + 10, w, 40});
    titleLabel->setText(kInterrupted);
    titleLabel->textColor = kit::Color::white();
    titleLabel->textAlignment = kit::TextAlignment::Center;
    countLabel = std::make_shared<kit::Label>(kit::Rect{0, titleLabel->frame().maxY() + 10, w, 20});
    countLabel->textColor = kit::Color::white();
    countLabel->textAlignment = kit::TextAlignment::Center;
    addSubview(imageView);
    addSubview(titleLabel);
    addSubview(countLabel);
}

void LiveStatusView::showLiveStatus(std::int64_t state) {
    hidden = false;
    countLabel->hidden = state != 1;
    titleLabel->setText(state == 1 ? "距离直播开始还有" : state == 0 ? kInterrupted : "本场直播已结束");
    // State 3 has just received the live ending's text from the last branch above, so this must
    // come after it.
    if (state == 3) titleLabel->setText("播放结束");
}

}  // namespace client
