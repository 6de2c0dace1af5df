#pragma once
// A limited activity offer, from one element of an activity module's "goods".
// Every value is kept as its text (a number as its decimal digits).

#include <string>

#include "kit/foundation/Value.h"

namespace client {

struct ActivityGoodsItem {
    std::string goodsID;
    std::string timeStr;
    std::string timeEndStr;
    std::string titleStr;
    std::string surplusStr;
    std::string priceStr;
    std::string goodsImgUrl;

    static ActivityGoodsItem fromReply(const kit::Value& element);
};

}  // namespace client
