#include "src/session/BlockModel.h"

#include <utility>

#include "kit/foundation/Text.h"
#include "src/session/PlistStore.h"

namespace client {

namespace {

std::string decimalID(std::int64_t id) { return kit::text::format("%lld", static_cast<long long>(id)); }

kit::Value blockedList(const char* key) {
    auto record = PlistStore::read(BlockModel::kFile);
    if (!record || !(*record)[key].isArray()) return kit::Value();
    return (*record)[key];
}

}  // namespace

bool BlockModel::writeFileWithContent(const std::string& id, const std::string& key) {
    kit::Value record = PlistStore::read(kFile).value_or(kit::Value::dict());
    kit::Value list = record[key].isArray() ? record[key] : kit::Value::array();
    list.push(id);
    record[key] = std::move(list);
    return PlistStore::write(kFile, std::move(record));
}

bool BlockModel::cancelContent(const std::string& id, const std::string& key) {
    auto record = PlistStore::read(kFile);
    if (!record || !(*record)[key].isArray()) return false;
    kit::Value kept = kit::Value::array();
    bool found = false;
    for (const kit::Value& entry : (*record)[key].arr()) {
        if (entry.isString() && entry.str() == id) {
            found = true;
        } else {
            kept.push(entry);
        }
    }
    if (!found) return false;
    (*record)[key] = std::move(kept);
    return PlistStore::write(kFile, std::move(*record));
}

bool BlockModel::writeBlockingWithPostID(std::int64_t postID) { return writeFileWithContent(decimalID(postID), kPost); }
bool BlockModel::cancelBlockingWithPostID(std::int64_t postID) { return cancelContent(decimalID(postID), kPost); }
bool BlockModel::writeBlockingWithselectionID(const std::string& id) { return writeFileWithContent(id, kSelection); }
bool BlockModel::cancelBlockingWithselectionID(const std::string& id) { return cancelContent(id, kSelection); }
bool BlockModel::writeBlockingWithUserID(const std::string& uid) { return writeFileWithContent(uid, kUsers); }
bool BlockModel::cancelBlockingWithUserID(const std::string& uid) { return cancelContent(uid, kUsers); }

kit::Value BlockModel::getBlockingPost() { return blockedList(kPost); }
kit::Value BlockModel::getBlockingSelection() { return blockedList(kSelection); }
kit::Value BlockModel::getBlockingUsers() { return blockedList(kUsers); }

bool BlockModel::contains(const std::string& key, const std::string& id) {
    const kit::Value list = blockedList(key.c_str());
    if (!list.isArray()) return false;
    for (const kit::Value& entry : list.arr()) {
        if (entry.isString() && entry.str() == id) return true;
    }
    return false;
}

int BlockModel::blockStateOfPost(std::int64_t postID, const std::string& authorUid) {
    if (!authorUid.empty() && contains(kUsers, authorUid)) return 2;
    return contains(kPost, decimalID(postID)) ? 1 : 0;
}

}  // namespace client
