#include "src/session/CollectionData.h"

#include <algorithm>

#include "kit/foundation/Value.h"
#include "src/session/PlistStore.h"
#include "src/session/Users.h"

namespace client {

namespace {

const char* const kLists[] = {"series", "car", "carAsk"};

bool listHas(const kit::Value& list, const std::string& id) {
    if (!list.isArray()) return false;
    return std::any_of(list.arr().begin(), list.arr().end(),
                       [&](const kit::Value& v) { return v.isString() ? v.str() == id : v.stringValue() == id; });
}

void add(const char* listKey, const std::string& id) {
    kit::Value root = PlistStore::readDict(CollectionData::kFile);
    kit::Value& entry = root[Users::getUID()];
    if (!entry.isDict()) entry = kit::Value::dict();
    for (const char* key : kLists) {
        if (!entry[key].isArray()) entry[key] = kit::Value::array();
    }
    kit::Value& list = entry[listKey];
    if (listHas(list, id)) return;
    list.push(id);
    PlistStore::write(CollectionData::kFile, std::move(root));
}

bool has(const char* listKey, const std::string& id) {
    const auto root = PlistStore::readShared(CollectionData::kFile);
    return root && listHas((*root)[Users::getUID()][listKey], id);
}

void removeAll(const char* listKey, const std::vector<std::string>& ids) {
    auto stored = PlistStore::read(CollectionData::kFile);
    if (!stored || !stored->has(Users::getUID())) return;
    kit::Value& list = (*stored)[Users::getUID()][listKey];
    if (!list.isArray()) return;
    auto& items = list.arr();
    items.erase(std::remove_if(items.begin(), items.end(),
                               [&](const kit::Value& v) {
                                   const std::string text = v.isString() ? v.str() : v.stringValue();
                                   return std::find(ids.begin(), ids.end(), text) != ids.end();
                               }),
                items.end());
    PlistStore::write(CollectionData::kFile, std::move(*stored));
}

}  // namespace

void CollectionData::collectSeriesCarID(const std::string& seriesId) { add("series", seriesId); }
void CollectionData::collectCarID(const std::string& carId) { add("car", carId); }
void CollectionData::askPriceCarID(const std::string& carId) { add("carAsk", carId); }
bool CollectionData::hasCollectSeriesCar(const std::string& seriesId) { return has("series", seriesId); }
bool CollectionData::hasCollectCar(const std::string& carId) { return has("car", carId); }
bool CollectionData::hasAskCar(const std::string& carId) { return has("carAsk", carId); }
void CollectionData::removeSeriesCarCollect(const std::vector<std::string>& seriesIds) { removeAll("series", seriesIds); }
void CollectionData::removeCarCollect(const std::vector<std::string>& carIds) { removeAll("car", carIds); }

}  // namespace client
