#pragma once
// A goods of the mall's grid: its picture across the top, name and hot
// badge, a second line and the price in coins beside the coin icon.

#include <memory>

#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "src/credits/GoodsItem.h"

namespace client {

class GoodsCollectionCell : public kit::CollectionViewCell {
public:
    GoodsCollectionCell();
    std::string_view className() const override { return "GoodsCollectionCell"; }

    std::shared_ptr<kit::ImageView> goodsImg;
    std::shared_ptr<kit::Label> goodsName;
    std::shared_ptr<kit::Label> goodsDescribe;
    std::shared_ptr<kit::ImageView> hotImg;
    std::shared_ptr<kit::Label> price;
    std::shared_ptr<kit::ImageView> priceImg;

    virtual void reloadData(const GoodsItem& item);
    void layoutSubviews() override;
};

}  // namespace client
