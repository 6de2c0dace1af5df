/*
 * Lays out a section header whose button toggles between two titles and reports its new state. The
 * icon is optional, and its presence alone decides where the title sits, so making it triggers a
 * fresh layout.
 */
#include "src/ui/ColumnReusableView.h"

#include <utility>

#include "kit/ui/Color.h"
#include "kit/ui/Control.h"
#include "kit/ui/Font.h"

namespace client {

namespace {

constexpr double kHeaderIconSide = 20;

}  // namespace

ColumnReusableView::ColumnReusableView() {
    titleLabel = std::make_shared<kit::Label>();
    titleLabel->font = kit::Font::system(13);
    titleLabel->textColor = kit::Color::rgb(153, 153, 153);
    addSubview(titleLabel);

    clickButton = std::make_shared<kit::Button>();
    clickButton->titleLabel()->font = kit::Font::system(13);
    // The normal title means "sort", the selected one "done".
    clickButton->setTitle("排序");
    clickButton->setTitle("完成", kit::ControlState::Selected);
    clickButton->setTitleColor(kit::Color::rgb(255, 132, 0));
    clickButton->setTitleColor(kit::Color::rgb(255, 132, 0), kit::ControlState::Selected);
    clickButton->addTarget(this, kit::ControlEvent::TouchUpInside, [this] { clickAction(); });
    addSubview(clickButton);
}

void ColumnReusableView::setButtonHidden(bool hidden) {
    // Compares with the last value given here, not with the button itself, so a direct write to
    // clickButton->hidden goes unnoticed.
    if (hidden == buttonHidden_) return;
    clickButton->hidden = hidden;
    buttonHidden_ = hidden;
}

void ColumnReusableView::setImage(kit::ImagePtr image) {
    if (!imageView) {
        imageView = std::make_shared<kit::ImageView>();
        addSubview(imageView);
        // Moves the title from x = 10 to 40 right away; later pictures reuse the view and need no
        // layout.
        layoutSubviews();
    }
    imageView->image = std::move(image);
}

void ColumnReusableView::clickWithBlock(std::function<void(bool selected)> block) {
    if (block) clickBlock_ = std::move(block);
}

void ColumnReusableView::clickAction() {
    // Flipped first, so the block hears the new state: the first tap on an unselected button
    // reports true.
    clickButton->setSelected(!clickButton->isSelected());
    if (clickBlock_) clickBlock_(clickButton->isSelected());
}

void ColumnReusableView::layoutSubviews() {
    const kit::Rect b = bounds();
    if (imageView) {
        // The icon spans x = 10 to 30, leaving 10 points before the title.
        imageView->setFrame({20 - kHeaderIconSide / 2, (b.height - kHeaderIconSide) / 2, kHeaderIconSide, kHeaderIconSide});
        titleLabel->setFrame({40, 0, 200, b.height});
    } else {
        // The title ends 70 points from the right edge, 10 short of the button.
        titleLabel->setFrame({10, 0, b.width - 80, b.height});
    }
    clickButton->setFrame({b.width - 60, (b.height - 24) / 2, 50, 24});
}

}  // namespace client
