#pragma once
// A news-group feed item: one picture filling the cell with a group mark in
// its top-right corner.

#include <memory>

#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/ImageView.h"
#include "src/news/NewsImageView.h"
#include "src/news/NewsModel.h"

namespace client {

class NewsGroupCell : public kit::CollectionViewCell {
public:
    static constexpr const char* kReuseIdentifier = "homeNews_gorupCell";

    explicit NewsGroupCell(const kit::Rect& frame = {});
    std::string_view className() const override { return "NewsGroupCell"; }

    NewsModel model;
    std::shared_ptr<NewsImageView> bgImageView;
    std::shared_ptr<kit::ImageView> groupIcon;

    void setModel(NewsModel m);
    void layoutSubviews() override;
};

}  // namespace client
