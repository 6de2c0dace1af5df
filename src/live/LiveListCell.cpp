/*
 * Builds the row's views once in the constructor, sized from the main screen's width; setModel
 * then refills them for a room. The order in which they are added is their stacking: cover, title
 * strip, status bar, and last the avatar, which so covers the bar's left end. With a new room only
 * the status bar and its label change size.
 */
#include "src/live/LiveListCell.h"

#include "kit/foundation/Screen.h"
#include "kit/media/ImageLoader.h"
#include "kit/ui/Image.h"

namespace client {

namespace {

// States without a case of their own, such as Recording and Ended, get the grey.
kit::Color statusColour(std::int64_t status) {
    switch (status) {
        case LiveListModel::Booked: return kit::Color::rgb(255, 132, 0);
        case LiveListModel::Live: return kit::Color::rgb(235, 69, 63);
        case LiveListModel::Replay: return kit::Color::rgb(255, 205, 52);
        default: return kit::Color::rgb(128, 128, 128);
    }
}

}  // namespace

LiveListCell::LiveListCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : kit::TableViewCell(style, std::move(reuseIdentifier)) {
    selectionStyle = kit::TableViewCellSelectionStyle::None;
    contentView()->backgroundColor = kit::Color::white();
    auto selected = std::make_shared<kit::View>();
    selected->backgroundColor = kit::Color::rgb(217, 217, 217);
    setSelectedBackgroundView(selected);
    mainLayout();
}

void LiveListCell::mainLayout() {
    const double w = kit::Screen::main().width;
    const double h = rowHeight(w);
    auto cover = std::make_shared<kit::View>(kit::Rect{0, 0, w, h});
    cover->setClipsToBounds(true);
    contentView()->addSubview(cover);
    // The image is a square as wide as the screen, moved up by half of what exceeds the row: at w
    // = 375 the row is 160 high, so y = -107.5 and the clipped cover shows the middle 160 points.
    bgImageView = std::make_shared<kit::ImageView>(kit::Rect{0, (h - w) / 2, w, w});
    cover->addSubview(bgImageView);

    titleLabel = std::make_shared<kit::Label>(kit::Rect{0, h - 30, w, 30});
    titleLabel->font = kit::Font::system(15);
    titleLabel->textColor = kit::Color::white();
    titleLabel->backgroundColor = kit::Color::rgb(0, 0, 0, 0.3);
    contentView()->addSubview(titleLabel);

    statusBgView = std::make_shared<kit::View>(kit::Rect{25, 20, 140, 20});
    statusLabel = std::make_shared<kit::Label>(kit::Rect{20, 0, 120, 20});
    statusLabel->font = kit::Font::system(13);
    statusLabel->textColor = kit::Color::white();
    statusLabel->autoresizingMask = kit::Autoresize::FlexibleLeftMargin | kit::Autoresize::FlexibleRightMargin;
    statusBgView->addSubview(statusLabel);
    contentView()->addSubview(statusBgView);

    headImageView = std::make_shared<kit::ImageView>(kit::Rect{10, 10, 30, 30});
    headImageView->layer().cornerRadius = 15;
    headImageView->setClipsToBounds(true);
    headImageView->backgroundColor = kit::Color::white();
    contentView()->addSubview(headImageView);
}

void LiveListCell::setModel(LiveListModelPtr record) {
    model = std::move(record);
    // A null record clears the model and stops here; the views keep what they last showed.
    if (!model) return;
    kit::ImageLoader::shared().setImage(bgImageView, model->coverUrl.stringValue());
    titleLabel->setText("   " + model->title.stringValue());
    statusLabel->numberOfLines = 0;
    statusLabel->setText(model->liveStatusString);
    // The huge width lets the text be measured on one line. The bar adds 25 to it: 20 on the left,
    // 15 of them under the avatar, and 5 on the right, so a text 60 wide gives a bar of 85.
    const double width = statusLabel->sizeThatFits({1e6, 20}).width;
    statusBgView->setFrame({25, 20, width + 25, 20});
    statusLabel->setFrame({20, 0, width, 20});
    kit::ImageLoader::shared().setImage(headImageView, model->headUrl.stringValue(),
                                        kit::Image::named("us_headimage_default", {30, 30}));
    statusBgView->backgroundColor = statusColour(model->liveStatus);
}

}  // namespace client
