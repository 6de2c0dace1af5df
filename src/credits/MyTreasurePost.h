#pragma once
// One coin income record of the treasure page.

#include <cstdint>
#include <string>

#include "kit/foundation/Value.h"

namespace client {

class MyTreasurePost {
public:
    // From a record with nulls made empty; anything but a dictionary reads
    // as an empty record.
    explicit MyTreasurePost(const kit::Value& data);

    std::string getWay;
    std::string getTime;
    std::int64_t awards = 0;
};

}  // namespace client
