#pragma once
// A banner of the mall, from one element of a banner module's "banners".
// Every value is kept as its text (a number as its decimal digits).

#include <string>

#include "kit/foundation/Value.h"

namespace client {

struct BannerItem {
    std::string type;
    std::string goodsID;
    std::string banner;
    std::string adUrl;

    static BannerItem fromReply(const kit::Value& element);
};

}  // namespace client
