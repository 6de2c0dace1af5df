/*
 * Builds a small grey label inside a content view that fills the whole header or footer.
 */
#include "kit/ui/TableHeaderFooterView.h"

namespace kit {

TableHeaderFooterView::TableHeaderFooterView(std::string reuseIdentifier)
    : reuseIdentifier_(std::move(reuseIdentifier)) {
    backgroundColor = Color::gray(0.97);
    contentView_ = std::make_shared<View>();
    textLabel_ = std::make_shared<Label>();
    textLabel_->font = Font::system(14);
    textLabel_->textColor = Color::gray(0.43);
    addSubview(contentView_);
    contentView_->addSubview(textLabel_);
}

void TableHeaderFooterView::layoutSubviews() {
    contentView_->setFrame(bounds());
    Rect b = bounds();
    // Leaves 15 points on both sides, so 320 gives a width of 290; at 30 or less it is 0, not
    // negative.
    textLabel_->setFrame({15, 0, b.width > 30 ? b.width - 30 : 0, b.height});
}

}  // namespace kit
