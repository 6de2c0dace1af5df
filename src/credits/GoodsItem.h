#pragma once
// A goods of the mall's grid, from one element of a goods module's "goods".
// Every value is kept as its text (a number as its decimal digits).

#include <string>

#include "kit/foundation/Value.h"

namespace client {

struct GoodsItem {
    std::string goodsID;
    std::string goodsImgStr;
    std::string goodsNameStr;
    std::string goodsDescribeStr;
    std::string hotImgStr;
    std::string priceStr;

    static GoodsItem fromReply(const kit::Value& element);
};

}  // namespace client
