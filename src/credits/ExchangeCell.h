#pragma once
// The goods cell of the mall's grid: the goods cell's look, with pictures
// stretched to fill on the largest phone's screen and cropped elsewhere.

#include "src/credits/GoodsCollectionCell.h"

namespace client {

class ExchangeCell : public GoodsCollectionCell {
public:
    std::string_view className() const override { return "ExchangeCell"; }
    void reloadData(const GoodsItem& item) override;
};

}  // namespace client
