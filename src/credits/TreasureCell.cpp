/*
 * Makes the labels and coin picture of an income row once, at construction, and lets setPost
 * replace the three texts. Positions come from the screen's width, not the cell's, so the row is
 * expected to span the whole screen.
 */
#include "src/credits/TreasureCell.h"

#include "kit/foundation/Screen.h"
#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"

namespace client {

namespace {

const kit::Color kOrange = kit::Color::rgb(255, 130, 0);

}  // namespace

TreasureCell::TreasureCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : kit::TableViewCell(style, std::move(reuseIdentifier)) {
    selectionStyle = kit::TableViewCellSelectionStyle::None;
    mainLayout();
}

void TreasureCell::mainLayout() {
    const double w = kit::Screen::main().width;
    if (textLabel()) textLabel()->font = kit::Font::system(14);
    if (detailTextLabel()) {
        detailTextLabel()->font = kit::Font::system(13);
        detailTextLabel()->textColor = kit::Color::lightGray();
    }
    // Ends 16 from the right edge and is centred in the 60-point row: 23.5 + 13 + 23.5.
    auto coin = std::make_shared<kit::ImageView>(kit::Rect{w - 28, 23.5, 12, 13});
    coin->image = kit::Image::named("us_coin_normal");
    contentView()->addSubview(coin);

    // Spans w - 78 to w - 33, 5 short of the coin; on a 375-wide screen that is 297 to 342. The
    // two left labels end at w - 78, where this one begins.
    awardsLabel = std::make_shared<kit::Label>(kit::Rect{w - 78, 0, 45, 60});
    awardsLabel->textAlignment = kit::TextAlignment::Right;
    awardsLabel->textColor = kOrange;
    contentView()->addSubview(awardsLabel);

    getWayLabel = std::make_shared<kit::Label>(kit::Rect{16, 8, w - 94, 20});
    getWayLabel->font = kit::Font::system(14);
    getWayLabel->textColor = kit::Color::black();
    contentView()->addSubview(getWayLabel);

    timeLabel = std::make_shared<kit::Label>(kit::Rect{16, 32, w - 94, 20});
    timeLabel->font = kit::Font::system(13);
    timeLabel->textColor = kit::Color::lightGray();
    contentView()->addSubview(timeLabel);
}

void TreasureCell::setPost(const MyTreasurePost& post) {
    awardsLabel->setText("+" + std::to_string(post.awards));
    getWayLabel->setText(post.getWay);
    timeLabel->setText(post.getTime);
}

}  // namespace client
