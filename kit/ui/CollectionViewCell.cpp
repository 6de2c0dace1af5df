/*
 * Builds a cell as a stack of full-size views: an optional background, an optional selected
 * background, and the content view on top. The background setters swap a view within that stack,
 * and both state setters go through updateBackgrounds() to show or hide the selected one.
 */
#include "kit/ui/CollectionViewCell.h"

namespace kit {

CollectionViewCell::CollectionViewCell() : CollectionViewCell(Rect{}) {}

CollectionViewCell::CollectionViewCell(const Rect& frame) : CollectionReusableView(frame) {
    contentView_ = std::make_shared<View>(bounds());
    addSubview(contentView_);
}

void CollectionViewCell::setBackgroundView(std::shared_ptr<View> v) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(v);
    if (backgroundView_) insertSubview(backgroundView_, 0);
    setNeedsLayout();
}

void CollectionViewCell::setSelectedBackgroundView(std::shared_ptr<View> v) {
    if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = std::move(v);
    // Goes right above the plain background if there is one, and below contentView_ either way.
    if (selectedBackgroundView_) insertSubview(selectedBackgroundView_, backgroundView_ ? 1 : 0);
    // A newly set view has to match the current state at once, not at the next selection change.
    updateBackgrounds();
    setNeedsLayout();
}

void CollectionViewCell::updateBackgrounds() {
    if (selectedBackgroundView_) selectedBackgroundView_->hidden = !(selected_ || highlighted_);
}

void CollectionViewCell::setSelected(bool s) {
    selected_ = s;
    updateBackgrounds();
}

void CollectionViewCell::setHighlighted(bool h) {
    highlighted_ = h;
    updateBackgrounds();
}

void CollectionViewCell::layoutSubviews() {
    contentView_->setFrame(bounds());
    if (backgroundView_) backgroundView_->setFrame(bounds());
    if (selectedBackgroundView_) selectedBackgroundView_->setFrame(bounds());
}

}  // namespace kit
