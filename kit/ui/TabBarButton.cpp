/*
 * Turns a tab bar item into an image, a title and a badge. refresh() copies the item's current
 * values into the three subviews and asks for layout, and layoutSubviews() then places them from
 * the sizes of that content. State changes and the bar's own layout both come back through
 * refresh().
 */
#include "kit/ui/TabBarButton.h"

#include <algorithm>

namespace kit {

TabBarButton::TabBarButton(std::shared_ptr<TabBarItem> item) : item_(std::move(item)) {
    imageView_ = std::make_shared<ImageView>();
    imageView_->contentMode = ContentMode::Center;
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->font = Font::system(10);
    titleLabel_->textAlignment = TextAlignment::Center;
    badgeLabel_ = std::make_shared<Label>();
    badgeLabel_->font = Font::system(13);
    badgeLabel_->textColor = Color::white();
    badgeLabel_->backgroundColor = Color::rgb(255, 59, 48);
    badgeLabel_->textAlignment = TextAlignment::Center;
    badgeLabel_->layer().masksToBounds = true;
    addSubview(imageView_);
    addSubview(titleLabel_);
    addSubview(badgeLabel_);
    refresh();
}

void TabBarButton::refresh() {
    if (!item_) return;
    bool sel = isSelected();
    // Without a selected image the normal one stays in use, and the selected state then shows in
    // the title.
    imageView_->image = sel && item_->selectedImage() ? item_->selectedImage() : item_->image();
    titleLabel_->setText(item_->title());
    const TextAttributes& attrs = sel ? item_->selectedTitleAttributes : item_->normalTitleAttributes;
    // A colour in the item's title attributes wins over the button's tint for that state.
    titleLabel_->textColor = attrs.color.value_or(sel ? selectedTintColor : unselectedTintColor);
    if (attrs.font) titleLabel_->font = *attrs.font;
    const auto& badge = item_->badgeValue();
    badgeLabel_->hidden = !badge.has_value();
    badgeLabel_->setText(badge.value_or(""));
    setNeedsLayout();
}

void TabBarButton::layoutSubviews() {
    double w = bounds().width;
    Size img = imageView_->image ? imageView_->image->size() : Size{25, 25};
    Rect imgRect{(w - img.width) / 2, 4, img.width, img.height};
    imageView_->setFrame(imgRect.inset(item_ ? item_->imageInsets : EdgeInsets{}).offsetBy(0, 0));
    Point adj = item_ ? item_->titlePositionAdjustment : Point{};
    double th = titleLabel_->font.lineHeight();
    titleLabel_->setFrame({adj.x, bounds().height - th - 2 + adj.y, w, th});
    Size b = badgeLabel_->text().empty() ? Size{10, 10} : badgeLabel_->sizeThatFits({0, 0});
    // A text measuring 8 by 16 gives a badge 20 wide and 18 high; the later radius of 9 rounds its
    // ends fully.
    double bw = std::max(b.height + 4, b.width + 10), bh = badgeLabel_->text().empty() ? 10 : b.height + 2;
    // The badge is centred on the image's right edge before insets, so imageInsets don't move it.
    badgeLabel_->setFrame({imgRect.maxX() - bw / 2, 2, bw, bh});
    badgeLabel_->layer().cornerRadius = bh / 2;
}

}  // namespace kit
