#pragma once
// An image-news feed item: a mosaic of three pictures (a large one and two
// small ones stacked on its right), the title, the number of pictures, the
// date and the comment count.

#include <array>
#include <memory>

#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "src/news/NewsImageView.h"
#include "src/news/NewsModel.h"

namespace client {

class NewsImageCell : public kit::CollectionViewCell {
public:
    static constexpr const char* kReuseIdentifier = "homeNews_ImageCell";

    explicit NewsImageCell(const kit::Rect& frame = {});
    std::string_view className() const override { return "NewsImageCell"; }

    std::shared_ptr<NewsImageView> firstImageView;
    std::shared_ptr<NewsImageView> secondImageView;
    std::shared_ptr<NewsImageView> thirdImageView;
    std::shared_ptr<kit::ImageView> typeIcon;
    std::shared_ptr<kit::Label> titleLabel;
    std::shared_ptr<kit::Label> timeLabel;
    std::shared_ptr<kit::Label> commentsLabel;
    std::shared_ptr<kit::Label> imageCount;
    NewsModel model;

    void setModel(NewsModel m);
    void layoutSubviews() override;
};

}  // namespace client
