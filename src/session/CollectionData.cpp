#include "src/session/CollectionData.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "kit/foundation/Plist.h"
#include "src/session/PlistStore.h"
#include "src/session/Users.h"

namespace client {

namespace {

// Ids are compared as the texts they were stored as.
std::string idText(const kit::Value& v) { return v.isString() ? v.str() : v.stringValue(); }

bool listHas(const kit::Value& list, const std::string& id) {
    if (!list.isArray()) return false;
    return std::any_of(list.arr().begin(), list.arr().end(), [&](const kit::Value& v) { return idText(v) == id; });
}

bool has(const char* key, const std::string& id) { return listHas(CollectionData::getCollectKey(key), id); }

}  // namespace

void CollectionData::writeCollectData(const std::string& id, const std::string& key, const std::string& user) {
    if (id.empty()) return;
    kit::Value root = kit::plist::readForChange(PlistStore::path(kFile), kit::Value::dict()).value_or(kit::Value::dict());
    kit::Value& entry = root[user];
    if (!entry.isDict()) entry = kit::Value::dict();
    kit::Value& list = entry[key];
    if (!list.isArray()) list = kit::Value::array();
    if (!listHas(list, id)) list.push(id);
    PlistStore::write(kFile, std::move(root));
}

kit::Value CollectionData::getCollectKey(const std::string& key) {
    const auto root = PlistStore::readShared(kFile);
    if (!root) return kit::Value::array();
    const kit::Value& list = (*root)[Users::getUID()][key];
    return list.isArray() ? list : kit::Value::array();
}

void CollectionData::removeCollectValue(const std::vector<std::string>& ids, const std::string& key) {
    auto stored = PlistStore::read(kFile);
    const std::string user = Users::getUID();
    if (!stored || !stored->has(user) || !(*stored)[user].isDict()) return;
    kit::Value& list = (*stored)[user][key];
    if (!list.isArray()) list = kit::Value::array();
    auto& items = list.arr();
    const std::unordered_set<std::string> gone(ids.begin(), ids.end());
    items.erase(std::remove_if(items.begin(), items.end(), [&](const kit::Value& v) { return gone.count(idText(v)) != 0; }),
                items.end());
    PlistStore::write(kFile, std::move(*stored));
}

void CollectionData::collectArticleID(const std::string& id) { writeCollectData(id, "article", Users::getUID()); }
void CollectionData::collectPostID(const std::string& id) { writeCollectData(id, "post", Users::getUID()); }
void CollectionData::collectSeriesCarID(const std::string& id) { writeCollectData(id, "series", Users::getUID()); }
void CollectionData::collectCarID(const std::string& id) { writeCollectData(id, "car", Users::getUID()); }
void CollectionData::askPriceCarID(const std::string& id) { writeCollectData(id, "carAsk", Users::getUID()); }
bool CollectionData::hasCollectArticle(const std::string& id) { return has("article", id); }
bool CollectionData::hasCollectPost(const std::string& id) { return has("post", id); }
bool CollectionData::hasCollectSeriesCar(const std::string& id) { return has("series", id); }
bool CollectionData::hasCollectCar(const std::string& id) { return has("car", id); }
bool CollectionData::hasAskCar(const std::string& id) { return has("carAsk", id); }
void CollectionData::removeArticleCollect(const std::vector<std::string>& ids) { removeCollectValue(ids, "article"); }
void CollectionData::removePostCollect(const std::vector<std::string>& ids) { removeCollectValue(ids, "post"); }
void CollectionData::removeSeriesCarCollect(const std::vector<std::string>& ids) { removeCollectValue(ids, "series"); }
void CollectionData::removeCarCollect(const std::vector<std::string>& ids) { removeCollectValue(ids, "car"); }
kit::Value CollectionData::getArticleCollect() { return getCollectKey("article"); }
kit::Value CollectionData::getPostCollect() { return getCollectKey("post"); }
kit::Value CollectionData::getSeriesCarCollect() { return getCollectKey("series"); }
kit::Value CollectionData::getCarCollect() { return getCollectKey("car"); }
kit::Value CollectionData::getCarAsk() { return getCollectKey("carAsk"); }

}  // namespace client
