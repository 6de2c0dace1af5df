#pragma once
// The detail of a car-club board that the composer reads: the area and the
// car series the club belongs to (0 when none).

#include <cstdint>

#include "kit/foundation/Value.h"

namespace client {

struct TagDetailModel {
    std::int64_t countryID = 0;
    std::int64_t areaID = 0;

    static TagDetailModel fromValue(const kit::Value& data) {
        return TagDetailModel{data["countryID"].integerValue(), data["areaID"].integerValue()};
    }
};

}  // namespace client
