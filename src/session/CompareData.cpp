/*
 * Keeps a dictionary of dictionaries in one property list, by user id and then by key. A write
 * reads the whole root, changes one key of one user and puts the root back, so other users and
 * keys survive. The shorter calls fill in the list key and hand over to the general ones.
 */
#include "src/session/CompareData.h"

#include "src/session/PlistStore.h"
#include "src/session/Users.h"

namespace client {

void CompareData::writeCompareListData(const kit::Value& list) {
    writeCompareListData(list, kListKey, Users::getUID());
}

bool CompareData::writeCompareListData(const kit::Value& data, const std::string& key, const std::string& user) {
    // A null leaves the file untouched; emptying a list takes an empty array.
    if (data.isNull()) return false;
    kit::Value root = PlistStore::readDict(kFile);
    kit::Value& entry = root[user];
    if (!entry.isDict()) entry = kit::Value::dict();
    entry[key] = data;
    return PlistStore::write(kFile, std::move(root));
}

kit::Value CompareData::getCompareListData() {
    kit::Value list = getCompareListDataWitKey(kListKey);
    // A stored value of another type also comes back as an empty array.
    return list.isArray() ? list : kit::Value::array();
}

kit::Value CompareData::getCompareListDataWitKey(const std::string& key) {
    const auto root = PlistStore::readShared(kFile);
    if (!root) return kit::Value::array();
    const kit::Value& value = (*root)[Users::getUID()][key];
    return value.isNull() ? kit::Value::array() : value;
}

bool CompareData::compareListDataContainsCarID(const std::string& carID) {
    return compareListDataContainsCarIDWithKey(kListKey, carID);
}

bool CompareData::compareListDataContainsCarIDWithKey(const std::string& key, const std::string& carID) {
    const auto root = PlistStore::readShared(kFile);
    if (!root) return false;
    const kit::Value& list = (*root)[Users::getUID()][key];
    if (!list.isArray()) return false;
    for (const kit::Value& record : list.arr()) {
        if (std::to_string(record.get("id").intValue()) == carID) return true;
    }
    return false;
}

}  // namespace client
