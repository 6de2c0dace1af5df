/*
 * Draws one banner page as three layers: the picture at the back, the white title bar over its
 * lower part, and a live badge added on top when first needed. The image setters only choose
 * between stretching and keeping the aspect ratio, then call placeImage, which layoutSubviews
 * calls again once the cell's real size is known. The badge is independent of the picture and
 * stays in the cell after it is hidden, so a later live record reuses it.
 */
#include "src/ui/BannerloopCell.h"

#include "kit/foundation/Screen.h"
#include "src/net/CommonUtils.h"
#include "src/net/LiveListModel.h"

namespace client {

namespace {

const kit::Color kTitleColor = kit::Color::rgb(51, 51, 51);

kit::Font titleFont() {
    return CommonUtils::getIOSVersion() < 8.2f ? kit::Font::boldSystem(16) : kit::Font::named("System-Semibold", 18);
}

}  // namespace

// Follows the screen's width, not the cell's: a screen 375 wide gives 211, whatever size the cell
// has.
double BannerloopCell::pictureAreaHeight() { return kit::Screen::main().width * 211 / 375; }

BannerloopCell::BannerloopCell() {
    backgroundColor = kit::Color::white();
    // A fitted picture can be taller than its area, so what sticks out of the cell has to be cut
    // off.
    setClipsToBounds(true);
    imageView = std::make_shared<kit::ImageView>();
    imageView->contentMode = kit::ContentMode::ScaleToFill;
    contentView()->addSubview(imageView);

    titleBar = std::make_shared<kit::View>();
    titleBar->backgroundColor = kit::Color::white();
    titleLabel = std::make_shared<kit::Label>();
    titleLabel->textColor = kTitleColor;
    titleLabel->textAlignment = kit::TextAlignment::Left;
    titleLabel->font = titleFont();
    titleBar->addSubview(titleLabel);
    contentView()->addSubview(titleBar);
}

void BannerloopCell::setTitle(const std::string& title) {
    title_ = title;
    titleLabel->setText(title);
    titleLabel->textColor = kTitleColor;
}

void BannerloopCell::setFillImage(const kit::ImagePtr& image) {
    fitsImage_ = false;
    imageView->image = image;
    placeImage();
}

void BannerloopCell::setFitImage(const kit::ImagePtr& image) {
    if (!image || image->size().width <= 0 || image->size().height <= 0) return;
    fitsImage_ = true;
    imageView->image = image;
    placeImage();
}

// Frames follow the cell's size, which the collection view sets after the
// cell is configured.
void BannerloopCell::placeImage() {
    const auto image = imageView->image;
    // Without a fitted picture of usable width there is no ratio to divide by, so the view fills
    // the cell.
    if (!fitsImage_ || !image || image->size().width <= 0) {
        imageView->setFrame(bounds());
        return;
    }
    const double w = bounds().width;
    const double h = w * image->size().height / image->size().width;
    imageView->setFrame({0, 0, w, h});
    // Centring can push the top above the cell. With cell and screen 375 wide, a 750 x 500 picture
    // becomes 250 high and runs from -19.5 to 230.5; the title bar, starting at 211, covers the
    // lower excess.
    imageView->setCenter({w / 2, pictureAreaHeight() / 2});
}

void BannerloopCell::makeLiveBadge() {
    if (liveBgView) return;
    liveBgView = std::make_shared<kit::View>(kit::Rect{10, 10, 100, 20});
    liveBgView->backgroundColor = kit::Color::rgb(255, 127, 0);
    liveIconView = std::make_shared<kit::ImageView>(kit::Rect{5, 5.5, 15, 9});
    liveIconView->image = kit::Image::named("ne_live_video", {15, 9});
    liveBgView->addSubview(liveIconView);
    liveStatusLabel = std::make_shared<kit::Label>(kit::Rect{25, 0, 75, 20});
    liveStatusLabel->font = kit::Font::system(13);
    liveBgView->addSubview(liveStatusLabel);
    contentView()->addSubview(liveBgView);
}

void BannerloopCell::setLiveStatus(const kit::Value& record) {
    makeLiveBadge();
    const LiveListModel model(record);
    switch (model.liveStatus) {
        case LiveListModel::Booked: liveBgView->backgroundColor = kit::Color::rgb(255, 132, 0); break;
        case LiveListModel::Live: liveBgView->backgroundColor = kit::Color::rgb(235, 69, 63); break;
        default: liveBgView->backgroundColor = kit::Color::rgb(255, 205, 52); break;
    }
    // An earlier hideLiveStatus may have left the reused badge hidden.
    liveBgView->hidden = false;
    liveStatusLabel->numberOfLines = 0;
    liveStatusLabel->setText(model.liveStatusString);
    // The huge width limit keeps long text from wrapping during measurement.
    const double textWidth = liveStatusLabel->sizeThatFits({1e6, liveStatusLabel->frame().height}).width;
    auto label = liveStatusLabel->frame();
    label.width = textWidth + 25;
    liveStatusLabel->setFrame(label);
    auto badge = liveBgView->frame();
    // The text starts 25 in and keeps 10 free after it, so text 60 wide gives a badge 95 wide.
    badge.width = textWidth + 35;
    liveBgView->setFrame(badge);
}

void BannerloopCell::hideLiveStatus() {
    if (liveBgView) liveBgView->hidden = true;
}

void BannerloopCell::layoutSubviews() {
    kit::CollectionViewCell::layoutSubviews();
    placeImage();
    const double top = pictureAreaHeight();
    const auto b = bounds();
    // The bar takes what is left under the picture area; the clamp keeps a cell shorter than that
    // area from getting a negative height.
    titleBar->setFrame({0, top, b.width, std::max(0.0, b.height - top)});
    titleLabel->setFrame({15, 13, std::max(0.0, b.width - 30), std::max(0.0, b.height - top - 26)});
}

}  // namespace client
