#pragma once
// One picked picture of the composers' grid: the thumbnail, its delete mark
// in the top-right corner and a pie progress mark (hidden) for uploads.

#include <memory>

#include "kit/ui/Button.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/ImageView.h"
#include "src/media/PieProgressView.h"

namespace client {

class DistributeCollectionCell : public kit::CollectionViewCell {
public:
    static constexpr const char* kReuseIdentifier = "distributeTag";

    DistributeCollectionCell();
    std::string_view className() const override { return "DistributeCollectionCell"; }
    void layoutSubviews() override;

    std::shared_ptr<kit::ImageView> imageView;
    std::shared_ptr<kit::Button> deleteBtn;
    std::shared_ptr<PieProgressView> progressView;
};

}  // namespace client
