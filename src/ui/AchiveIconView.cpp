/*
 * Builds the badge once and lays it out when its picture has come, because the widths depend on
 * the picture's proportions. setAchivementIcon hides the bar and starts loading; on success the
 * callback passes the picture's size to layoutForIcon, which sets the frames and shows the bar.
 * setAchivementIcon uses shared_from_this, so the badge must already be owned by a shared_ptr.
 */
#include "src/ui/AchiveIconView.h"

#include "kit/media/ImageLoader.h"

namespace client {

AchiveIconView::AchiveIconView(const kit::Rect& frame) : kit::View(frame) { mainLayout(); }

void AchiveIconView::mainLayout() {
    titleBackView = std::make_shared<kit::ImageView>(kit::Rect(10, 3, 50, 13));
    titleBackView->image = imageFromColor(kit::Color::rgb(255, 130, 0));
    addSubview(titleBackView);
    titleLabel = std::make_shared<kit::Label>(kit::Rect(10, 3, 50, 13));
    titleLabel->font = kit::Font::system(10);
    titleLabel->textColor = kit::Color::white();
    titleLabel->textAlignment = kit::TextAlignment::Center;
    titleBackView->addSubview(titleLabel);
    icon = std::make_shared<kit::ImageView>(kit::Rect(0, 0, kIconHeight, kIconHeight));
    addSubview(icon);
}

kit::ImagePtr AchiveIconView::imageFromColor(kit::Color color) { return kit::Image::filled(color, {10, 10}); }

void AchiveIconView::setAchivementIcon(const std::string& iconUrl, const std::string& title) {
    if (iconUrl.empty()) {
        hidden = true;
        return;
    }
    hidden = false;
    titleBackView->hidden = true;
    // Held weakly, so a running load does not keep the badge alive, and a late answer for one that
    // is gone does nothing.
    std::weak_ptr<AchiveIconView> weak = std::static_pointer_cast<AchiveIconView>(shared_from_this());
    kit::ImageLoader::shared().setImage(icon, iconUrl, nullptr, [weak, title](const kit::ImageLoadResult& r) {
        auto self = weak.lock();
        if (self && r.ok()) self->layoutForIcon(r.image->size(), title);
    });
}

void AchiveIconView::layoutForIcon(kit::Size iconSize, const std::string& title) {
    // Keeps the division below from dividing by zero; the bar then stays hidden.
    if (iconSize.width <= 0 || iconSize.height <= 0) return;
    // The height is fixed and the width follows the proportions: a 60 by 30 picture gets 18 * 60 /
    // 30 = 36.
    const double w = kIconHeight * iconSize.width / iconSize.height;
    icon->setFrame({0, 0, w, kIconHeight});
    titleLabel->setText(title);
    titleBackView->hidden = false;
    titleLabel->numberOfLines = 0;
    const double t = titleLabel->sizeThatFits({kit::TextMetrics::unlimited, 13}).width;
    // Measured inside the bar, not the badge. With w 36 and t 40 the label runs from 18 to 63 in a
    // bar 68 wide, clear of the icon's right half and 5 short of the bar's end.
    titleLabel->setFrame({w / 2, 0, t + 5, 13});
    titleBackView->setFrame({w / 2, 3, w / 2 + t + 10, 13});
}

}  // namespace client
