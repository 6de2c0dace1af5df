#pragma once
// The first feed row of a channel with banners: the banner carousel, which
// spans the screen's width (13 points past the cell's left edge).

#include <memory>
#include <vector>

#include "kit/foundation/Value.h"
#include "kit/ui/CollectionViewCell.h"
#include "src/news/NewsBannerModel.h"
#include "src/ui/Bannerloop.h"

namespace client {

class TopNewsCollectionCell : public kit::CollectionViewCell {
public:
    static constexpr const char* kReuseIdentifier = "homeNews_topCell";
    static constexpr double kAutoScrollSeconds = 3;

    explicit TopNewsCollectionCell(const kit::Rect& frame = {});
    std::string_view className() const override { return "TopNewsCollectionCell"; }

    std::vector<NewsBannerModel> dataModel;
    std::shared_ptr<Bannerloop> cycleView;

    // The channel's banner dictionaries; anything that is not a list shows none.
    void setData(const kit::Value& banners);
    void layoutSubviews() override;
};

}  // namespace client
