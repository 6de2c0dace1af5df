/*
 * Stacks the group mark over one picture that fills the cell; setModel stores the item and starts
 * the picture's load, and layoutSubviews places both views again from the cell's current size.
 */
#include "src/news/NewsGroupCell.h"

#include <utility>

namespace client {

namespace {

constexpr double kGroupIconSize = 25;

}  // namespace

NewsGroupCell::NewsGroupCell(const kit::Rect& frame) : kit::CollectionViewCell(frame) {
    backgroundColor = kit::Color::white();
    bgImageView = std::make_shared<NewsImageView>(bounds());
    bgImageView->backgroundColor = kit::Color::white();
    contentView()->addSubview(bgImageView);
    groupIcon = std::make_shared<kit::ImageView>(kit::Image::named("ne_article_group", {kGroupIconSize, kGroupIconSize}));
    contentView()->addSubview(groupIcon);
}

void NewsGroupCell::setModel(NewsModel m) {
    model = std::move(m);
    bgImageView->setUrl(model.imageMidUrl);
}

void NewsGroupCell::layoutSubviews() {
    kit::CollectionViewCell::layoutSubviews();
    const kit::Rect b = contentView()->bounds();
    bgImageView->setFrame(b);
    // The mark keeps 10 from the top and right edges: in a cell 375 wide its x is 375 - 10 - 25 =
    // 340.
    groupIcon->setFrame({b.width - 10 - kGroupIconSize, 10, kGroupIconSize, kGroupIconSize});
}

}  // namespace client
