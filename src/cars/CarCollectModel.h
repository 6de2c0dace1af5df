#pragma once
// One row of a collected-cars list, read from the record the service sent:
// a collected series, a collected model or a car-search result.  Each reader
// first turns the record's top-level nulls into empty texts, in the record
// itself, and keeps that record.

#include <cstdint>
#include <string>

#include "kit/foundation/Value.h"

namespace client {

class CarCollectModel {
public:
    kit::Value dataSource;
    std::string carImage;
    std::string carseries;
    std::string carName;
    std::string detailname;
    std::string price;
    std::int64_t carID = 0;

    static CarCollectModel initWithSeriesData(kit::Value& record);
    static CarCollectModel initWithCarData(kit::Value& record);
    static CarCollectModel initWithSearchData(kit::Value& record);
    // Series rows for list type 3, model rows for any other.
    static CarCollectModel forListType(std::int64_t listType, kit::Value& record);
};

}  // namespace client
