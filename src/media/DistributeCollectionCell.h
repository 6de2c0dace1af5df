#pragma once
// One picked picture of the composers' grid: the picture filling the cell,
// a pie progress mark over it (hidden) for uploads, and a delete mark
// centred on the top-right corner, which takes touches also where it sticks
// out of the cell.

#include <memory>

#include "kit/ui/Button.h"
#include "kit/ui/CollectionViewCell.h"
#include "src/media/PieProgressView.h"
#include "src/ui/DiscussImageView.h"

namespace client {

class DistributeCollectionCell : public kit::CollectionViewCell {
public:
    static constexpr const char* kReuseIdentifier = "distributeTag";
    static constexpr double kDeleteSide = 20;
    DistributeCollectionCell();
    std::string_view className() const override { return "DistributeCollectionCell"; }
    void layoutSubviews() override;
    std::shared_ptr<kit::View> hitTest(kit::Point p) override;
    bool pointInside(kit::Point p) const override;
    void setImage(const kit::ImagePtr& image);

    std::shared_ptr<DiscussImageView> imageView;
    std::shared_ptr<kit::Button> deleteBtn;
    std::shared_ptr<PieProgressView> progressView;

private:
    bool overMark(kit::Point p) const;
};

}  // namespace client
