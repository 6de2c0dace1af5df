#pragma once
// One exchange of the records list, from one element of "exRecords".
// Every value is kept as its text (a number as its decimal digits).

#include <string>

#include "kit/foundation/Value.h"

namespace client {

struct RecordItem {
    std::string goodsImgUrl;
    std::string goodsNameStr;
    std::string goodsPriceStr;
    std::string goodsTimeStr;
    std::string goodsNumStr;

    static RecordItem fromReply(const kit::Value& element);
};

}  // namespace client
