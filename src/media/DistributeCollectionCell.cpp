#include "src/media/DistributeCollectionCell.h"

namespace client {

DistributeCollectionCell::DistributeCollectionCell() {
    imageView = DiscussImageView::initWithFrame({}, false);
    imageView->imageView->image = kit::Image::named("us_cer_btn_add");
    contentView()->addSubview(imageView);

    progressView = std::make_shared<PieProgressView>(kit::Rect{});
    progressView->hidden = true;
    contentView()->addSubview(progressView);

    deleteBtn = std::make_shared<kit::Button>(kit::Rect{0, 0, kDeleteSide, kDeleteSide});
    deleteBtn->setBackgroundImage(kit::Image::named("di_distribute_close", {kDeleteSide, kDeleteSide}));
    deleteBtn->layer().cornerRadius = kDeleteSide / 2;
    deleteBtn->setClipsToBounds(true);
    deleteBtn->accessibilityIdentifier = "deletePicture";
    contentView()->addSubview(deleteBtn);
}

void DistributeCollectionCell::setImage(const kit::ImagePtr& image) { imageView->setImage(image); }

void DistributeCollectionCell::layoutSubviews() {
    kit::CollectionViewCell::layoutSubviews();
    const kit::Rect b = contentView()->bounds();
    imageView->setFrame(b);
    // The picture was fitted to the box the view had when it came (none
    // before the first layout): fit it again.
    imageView->setImage(imageView->imageView->image);
    progressView->setFrame(b);
    deleteBtn->setFrame({b.width - kDeleteSide / 2, -kDeleteSide / 2, kDeleteSide, kDeleteSide});
}

bool DistributeCollectionCell::overMark(kit::Point p) const {
    const kit::Point at = convertPoint(p, deleteBtn.get());
    return !deleteBtn->hidden && deleteBtn->pointInside(at);
}

bool DistributeCollectionCell::pointInside(kit::Point p) const {
    return kit::CollectionViewCell::pointInside(p) || overMark(p);
}

std::shared_ptr<kit::View> DistributeCollectionCell::hitTest(kit::Point p) {
    // The mark sticks out of the cell by half its size: those touches are its own.
    if (overMark(p)) return deleteBtn;
    return kit::CollectionViewCell::hitTest(p);
}

}  // namespace client
