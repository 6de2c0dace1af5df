/*
 * Draws one news item: a picture on the left, the title beside it, and the date, counts and label
 * icons below. setModel fills the texts and starts one load per icon; iconLoaded collects the
 * pictures as they arrive and asks for a new layout each time. layoutSubviews then places
 * everything from the measured texts and the icons loaded so far, so it must give a sound result
 * at any stage of the loading.
 */
#include "src/news/NewsCollectionCell.h"

#include <algorithm>
#include <utility>

#include "kit/foundation/Screen.h"
#include "kit/media/ImageLoader.h"
#include "kit/ui/Font.h"
#include "src/news/NewsLocalModel.h"
#include "src/news/ShortCount.h"

namespace client {

namespace {

constexpr double kCommonGap = 9;
constexpr double kIconHeight = 13;
constexpr double kIconGap = 5;
const kit::Color kCommonGrey = kit::Color::rgb(153, 153, 153);

}  // namespace

const kit::Color NewsCollectionCell::kReadColor = kit::Color::rgb(178, 178, 178);
const kit::Color NewsCollectionCell::kTitleColor = kit::Color::rgb(51, 51, 51);

NewsCollectionCell::NewsCollectionCell(const kit::Rect& frame) : kit::CollectionViewCell(frame) {
    backgroundColor = kit::Color::white();
    const double w = kit::Screen::main().width;
    // The picture takes 144/375 of the screen width, for example 288 on a screen 750 wide.
    // layoutSubviews uses the same share.
    imageView = std::make_shared<NewsImageView>(kit::Rect{0, 0, w * 144 / 375, frame.height});
    imageView->backgroundColor = kit::Color::white();
    contentView()->addSubview(imageView);

    titleLabel = std::make_shared<kit::Label>();
    titleLabel->numberOfLines = 2;
    titleLabel->textColor = kTitleColor;
    titleLabel->font = kit::Font::named("System-Medium", 14);
    contentView()->addSubview(titleLabel);

    timeLabel = std::make_shared<kit::Label>();
    timeLabel->font = kit::Font::system(12);
    timeLabel->textColor = kCommonGrey;
    contentView()->addSubview(timeLabel);

    commentsLabel = std::make_shared<kit::Label>();
    commentsLabel->font = kit::Font::system(12);
    commentsLabel->textColor = kCommonGrey;
    commentsLabel->textAlignment = kit::TextAlignment::Right;
    contentView()->addSubview(commentsLabel);
}

void NewsCollectionCell::setModel(NewsModel m) {
    model = std::move(m);
    // Numbers this filling of the cell. A picture that arrives after the cell was given another
    // item carries an older number and is dropped.
    ++fill_;
    for (auto& icon : icons_) icon->removeFromSuperview();
    icons_.clear();
    placed_.clear();
    // The cell must already be owned by a shared_ptr here, so the constructor cannot call
    // setModel.
    std::weak_ptr<NewsCollectionCell> weak = std::static_pointer_cast<NewsCollectionCell>(shared_from_this());
    for (const kit::Value& entry : model.newsTagsData) {
        const kit::Value& address = entry.get("icon");
        if (!address.isString()) continue;
        auto icon = std::make_shared<kit::ImageView>();
        // Stays hidden until its picture has come, as its width is unknown before that.
        icon->hidden = true;
        contentView()->addSubview(icon);
        icons_.push_back(icon);
        const std::uint64_t fill = fill_;
        std::weak_ptr<kit::ImageView> weakIcon = icon;
        kit::ImageLoader::shared().load(address.str(), [weak, weakIcon, fill](const kit::ImageLoadResult& result) {
            auto self = weak.lock();
            auto icon = weakIcon.lock();
            if (!self || !icon || self->fill_ != fill) return;
            self->iconLoaded(icon, result.image);
        });
    }
    imageView->setUrl(model.imageMinUrl);
    commentsLabel->setText("评论" + shortCountText(model.commentsCount) + " · 阅读" + shortCountText(model.readCount));
    titleLabel->setText(model.title);
    timeLabel->setText(model.timeGap);
    titleLabel->textColor = NewsLocalModel::hasRead(model.articleID) ? kReadColor : kTitleColor;
    setNeedsLayout();
}

void NewsCollectionCell::iconLoaded(const std::shared_ptr<kit::ImageView>& icon, const kit::ImagePtr& picture) {
    // Besides failed loads this keeps out pictures without height, by which layoutSubviews
    // divides.
    if (!picture || picture->size().height <= 0) {
        icon->removeFromSuperview();
        icons_.erase(std::remove(icons_.begin(), icons_.end(), icon), icons_.end());
        return;
    }
    icon->image = picture;
    icon->hidden = false;
    // Icons stand in the order their pictures arrive, not in the order of the tags.
    placed_.push_back(icon);
    setNeedsLayout();
}

void NewsCollectionCell::layoutSubviews() {
    kit::CollectionViewCell::layoutSubviews();
    const kit::Rect b = contentView()->bounds();
    imageView->setFrame({0, 0, kit::Screen::main().width * 144 / 375, b.height});
    const double left = imageView->frame().x + imageView->frame().width + kCommonGap;
    const double textWidth = std::max(0.0, b.width - kCommonGap - left);
    const kit::Size title = titleLabel->sizeThatFits({textWidth, 1e6});
    titleLabel->setFrame({left, 8, textWidth, title.height});
    const kit::Size time = timeLabel->sizeThatFits({1e6, 1e6});
    timeLabel->setFrame({left, b.height - 6 - time.height, time.width, time.height});
    double commentsLeft = left + time.width + 10;
    const double timeY = timeLabel->frame().y;

    // The label icons stand in a row above the date.  A title of two lines reaches down
    // to that row: the icons then follow its last line when they fit there, or else the
    // date, as many as fit whole beside the counts.
    std::vector<kit::Size> sizes;
    double all = 0;
    for (const auto& icon : placed_) {
        const kit::Size p = icon->image->size();
        // Scaled to the common height: a 40 by 20 picture becomes 26 by 13. Two of these make a
        // total of 26 + 5 + 26 = 57.
        sizes.push_back({kIconHeight * p.width / p.height, kIconHeight});
        all += sizes.back().width + (sizes.size() > 1 ? kIconGap : 0);
    }
    double x = left, y = timeY - 3 - kIconHeight;
    std::size_t shown = placed_.size();
    // In a cell 80 high with a date 14 high, the date starts at 60 and the icon row at 44. A title
    // 40 high ends at 48 and runs into that row.
    if (!placed_.empty() && titleLabel->frame().maxY() > y) {
        const auto lines = titleLabel->textLayout().lines;
        const double last = lines.empty() ? 0 : lines.back().width;
        const double lastHeight = lines.empty() ? 0 : lines.back().height;
        if (last + kIconGap + all <= textWidth) {
            x = left + last + kIconGap;
            y = titleLabel->frame().maxY() - lastHeight / 2 - kIconHeight / 2;
        } else {
            x = left + time.width + kIconGap;
            y = timeY + (time.height - kIconHeight) / 2;
            const double counts = commentsLabel->sizeThatFits({1e6, 1e6}).width;
            // The furthest right an icon may end. With a cell and screen 375 wide, counts 90 wide
            // and a date 40 wide, this is 266 and the icons start at 198. Of three icons 26 wide,
            // two end at 224 and 255; the third would end at 286 and is left out. The counts then
            // start at 265.
            const double room = b.width - kCommonGap - counts - 10;
            double end = x;
            shown = 0;
            while (shown < sizes.size() && end + sizes[shown].width <= room) end += sizes[shown++].width + kIconGap;
            if (shown > 0) commentsLeft = end - kIconGap + 10;
        }
    }
    commentsLabel->setFrame({commentsLeft, timeY, std::max(0.0, b.width - kCommonGap - commentsLeft), time.height});
    for (std::size_t i = 0; i < placed_.size(); ++i) {
        // Set both ways, since an icon left out of one layout may fit in the next.
        placed_[i]->hidden = i >= shown;
        placed_[i]->setFrame({x, y, sizes[i].width, kIconHeight});
        if (i < shown) x += sizes[i].width + kIconGap;
    }
}

}  // namespace client
