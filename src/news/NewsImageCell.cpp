/*
 * Shows up to three pictures of an item above a title row and a date row. The picture frames are
 * fixed in the constructor from the screen's width, while the texts are placed in layoutSubviews,
 * since their widths change with the model. That layout works from the outside in: the date hangs
 * from the bottom edge, and the title row takes what is left between it and the pictures.
 */
#include "src/news/NewsImageCell.h"

#include <algorithm>
#include <utility>

#include "kit/foundation/Screen.h"
#include "kit/foundation/Text.h"
#include "kit/ui/Font.h"
#include "src/news/ShortCount.h"

namespace client {

namespace {

constexpr double kMosaicInset = 13;

std::shared_ptr<kit::Label> smallGreyLabel(kit::Color colour, kit::TextAlignment alignment) {
    auto label = std::make_shared<kit::Label>();
    label->font = kit::Font::system(12);
    label->textColor = colour;
    label->textAlignment = alignment;
    return label;
}

}  // namespace

NewsImageCell::NewsImageCell(const kit::Rect& frame) : kit::CollectionViewCell(frame) {
    backgroundColor = kit::Color::white();
    const double w = kit::Screen::main().width;
    // The mosaic is drawn for a width of 375 and scaled to the screen. At 375 the large picture is
    // 250 x 150 and the small ones 96 x 74 at x 253, leaving a gap of 3 beside the large one and 2
    // between them: 74 + 2 + 74 = 150.
    firstImageView = std::make_shared<NewsImageView>(kit::Rect{0, 0, w * 250 / 375, w * 150 / 375});
    secondImageView = std::make_shared<NewsImageView>(kit::Rect{w * 253 / 375, 0, w * 96 / 375, w * 74 / 375});
    thirdImageView = std::make_shared<NewsImageView>(kit::Rect{w * 253 / 375, w * 76 / 375, w * 96 / 375, w * 74 / 375});
    for (const auto& v : {firstImageView, secondImageView, thirdImageView}) {
        v->backgroundColor = kit::Color::white();
        contentView()->addSubview(v);
    }
    typeIcon = std::make_shared<kit::ImageView>(kit::Image::named("ne_type_image", {16.5, 13.5}));
    contentView()->addSubview(typeIcon);
    imageCount = smallGreyLabel(kit::Color::lightGray(), kit::TextAlignment::Right);
    contentView()->addSubview(imageCount);
    commentsLabel = smallGreyLabel(kit::Color::lightGray(), kit::TextAlignment::Right);
    contentView()->addSubview(commentsLabel);
    timeLabel = smallGreyLabel(kit::Color::rgb(153, 153, 153), kit::TextAlignment::Left);
    contentView()->addSubview(timeLabel);
    titleLabel = std::make_shared<kit::Label>();
    titleLabel->font = kit::Font::system(14);
    contentView()->addSubview(titleLabel);
}

void NewsImageCell::setModel(NewsModel m) {
    model = std::move(m);
    titleLabel->setText(model.title);
    timeLabel->setText(model.timeGap);
    // Counts the item's whole set of pictures, not just the three on show.
    imageCount->setText(kit::text::format("%d", int(model.imagesData.size())));
    commentsLabel->setText("评论" + shortCountText(model.commentsCount));
    const std::array<std::shared_ptr<NewsImageView>, 3> mosaic{firstImageView, secondImageView, thirdImageView};
    for (std::size_t i = 0; i < mosaic.size(); ++i) {
        if (i < model.imagesData.size()) {
            mosaic[i]->setUrl(model.imagesData[i].url);
        } else {
            // With the address cleared, a picture still loading for the cell's previous item no
            // longer matches and is dropped by NewsImageView. The next setUrl shows the picture
            // view again.
            mosaic[i]->url.clear();
            mosaic[i]->imageView->hidden = true;
            mosaic[i]->defaultImageView->hidden = false;
        }
    }
    setNeedsLayout();
}

void NewsImageCell::layoutSubviews() {
    kit::CollectionViewCell::layoutSubviews();
    const kit::Rect b = contentView()->bounds();
    const kit::Size time = timeLabel->sizeThatFits({1e6, 1e6});
    timeLabel->setFrame({kMosaicInset, b.height - 12 - time.height, time.width, time.height});
    const double commentsLeft = kMosaicInset + time.width + 10;
    // The comment count gets the rest of the date's row; a very long date leaves it a width of 0
    // rather than a negative one.
    commentsLabel->setFrame(
        {commentsLeft, timeLabel->frame().y, std::max(0.0, b.width - kMosaicInset - commentsLeft), time.height});
    const double top = firstImageView->frame().height + 10;
    // For a 375 screen, a cell 220 high and a date 15 high: the date's y is 220 - 12 - 15 = 193,
    // top is 150 + 10 = 160, and the row is 193 - 10 - 160 = 23 high.
    const double rowHeight = std::max(0.0, timeLabel->frame().y - 10 - top);
    const kit::Size count = imageCount->sizeThatFits({1e6, 1e6});
    // The row is filled from the right: the icon needs the count's frame and the title needs the
    // icon's, so this order must stay.
    imageCount->setFrame({b.width - kMosaicInset - count.width, top, count.width, rowHeight});
    typeIcon->setFrame({imageCount->frame().x - 5 - 16.5, top + (rowHeight - 13.5) / 2, 16.5, 13.5});
    titleLabel->setFrame({kMosaicInset, top, std::max(0.0, typeIcon->frame().x - 3 - kMosaicInset), rowHeight});
}

}  // namespace client
