/*
 * Turns a service record into the plain texts and id that a list row shows. The three readers
 * share cleaned(), which rewrites nulls in the caller's record, keeps that record in dataSource
 * and reads the picture and id. Each reader then fills the remaining texts from the key names its
 * kind of record uses.
 */
#include "src/cars/CarCollectModel.h"

#include "src/net/CommonUtils.h"

namespace client {

namespace {

CarCollectModel cleaned(kit::Value& record) {
    CarCollectModel m;
    if (record.isDict()) CommonUtils::convertNullData(record);
    // Stored after the null conversion, so whoever receives dataSource later gets the converted
    // record.
    m.dataSource = record;
    // Read through a const view: a missing key must not be added to the record.
    const kit::Value& r = record;
    m.carImage = r.get("image").stringValue();
    m.carID = r.get("id").integerValue();
    return m;
}

}  // namespace

CarCollectModel CarCollectModel::initWithSeriesData(kit::Value& record) {
    CarCollectModel m = cleaned(record);
    const kit::Value& r = record;
    m.carseries = r.get("series").stringValue();
    m.price = r.get("priceRange").stringValue();
    return m;
}

CarCollectModel CarCollectModel::initWithCarData(kit::Value& record) {
    CarCollectModel m = cleaned(record);
    const kit::Value& r = record;
    m.carName = r.get("name").stringValue();
    m.detailname = r.get("brief").stringValue();
    m.price = r.get("price").stringValue();
    return m;
}

CarCollectModel CarCollectModel::initWithSearchData(kit::Value& record) {
    CarCollectModel m = cleaned(record);
    const kit::Value& r = record;
    // The dash is added whatever the two parts hold: firm "A" with series "B" gives "A-B".
    m.carName = r.get("firm").stringValue() + "-" + r.get("series").stringValue();
    m.detailname = r.get("rank").stringValue();
    m.price = r.get("price_range").stringValue();
    return m;
}

// Search results are not covered here; a caller showing them has to pick initWithSearchData
// itself.
CarCollectModel CarCollectModel::forListType(std::int64_t listType, kit::Value& record) {
    return listType == 3 ? initWithSeriesData(record) : initWithCarData(record);
}

}  // namespace client
