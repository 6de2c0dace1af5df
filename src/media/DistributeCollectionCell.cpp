#include "src/media/DistributeCollectionCell.h"

namespace client {

namespace {
constexpr double kDeleteSide = 22;
constexpr double kPieSide = 36;
}  // namespace

DistributeCollectionCell::DistributeCollectionCell() {
    imageView = std::make_shared<kit::ImageView>();
    imageView->contentMode = kit::ContentMode::ScaleAspectFill;
    imageView->setClipsToBounds(true);
    contentView()->addSubview(imageView);

    progressView = std::make_shared<PieProgressView>(kit::Rect{0, 0, kPieSide, kPieSide});
    progressView->hidden = true;
    contentView()->addSubview(progressView);

    deleteBtn = std::make_shared<kit::Button>(kit::Rect{0, 0, kDeleteSide, kDeleteSide});
    deleteBtn->setImage(kit::Image::named("di_distribute_pic_delete", {kDeleteSide, kDeleteSide}));
    deleteBtn->accessibilityIdentifier = "deletePicture";
    contentView()->addSubview(deleteBtn);
}

void DistributeCollectionCell::layoutSubviews() {
    kit::CollectionViewCell::layoutSubviews();
    const kit::Rect b = contentView()->bounds();
    imageView->setFrame(b);
    progressView->setFrame({b.width / 2 - kPieSide / 2, b.height / 2 - kPieSide / 2, kPieSide, kPieSide});
    deleteBtn->setFrame({b.width - kDeleteSide, 0, kDeleteSide, kDeleteSide});
}

}  // namespace client
