#pragma once
// The common feed item: a thumbnail on the left, the title (grey once read),
// small label icons above the date, and the comment and read counts.

#include <cstdint>
#include <memory>
#include <vector>

#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "src/news/NewsImageView.h"
#include "src/news/NewsModel.h"

namespace client {

class NewsCollectionCell : public kit::CollectionViewCell {
public:
    static constexpr const char* kReuseIdentifier = "homeNews_commonCell";
    static const kit::Color kReadColor;
    static const kit::Color kTitleColor;

    explicit NewsCollectionCell(const kit::Rect& frame = {});
    std::string_view className() const override { return "NewsCollectionCell"; }

    std::shared_ptr<NewsImageView> imageView;
    std::shared_ptr<kit::Label> titleLabel;
    std::shared_ptr<kit::Label> timeLabel;
    std::shared_ptr<kit::Label> commentsLabel;
    NewsModel model;

    void setModel(NewsModel m);
    // The label icons placed so far, left to right.
    const std::vector<std::shared_ptr<kit::ImageView>>& placedIcons() const { return placed_; }

    void layoutSubviews() override;

private:
    void iconLoaded(const std::shared_ptr<kit::ImageView>& icon, const kit::ImagePtr& picture);

    // Raised by every setModel, so icons of an earlier item never land.
    std::uint64_t fill_ = 0;
    std::vector<std::shared_ptr<kit::ImageView>> icons_;
    std::vector<std::shared_ptr<kit::ImageView>> placed_;
};

}  // namespace client
