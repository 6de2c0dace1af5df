/*
 * Keeps a dictionary of user ids in one property list, with each change made by reading the whole
 * dictionary, altering it in memory and writing it back.
 */
#include "src/posts/QidList.h"

#include <filesystem>
#include <optional>

#include "kit/foundation/Plist.h"
#include "kit/foundation/Sandbox.h"

namespace client {

namespace {

std::string qidListPath() { return kit::Sandbox::documentPath(QidList::kFile); }

std::optional<kit::Value> readQidList() {
    auto file = kit::plist::readFile(qidListPath());
    // A file whose root is not a dictionary counts as unreadable, so inserting fails and lookups
    // return null.
    if (!file || !file->isDict()) return std::nullopt;
    return file;
}

}  // namespace

bool QidList::getQidListPlistExist() {
    std::error_code ec;
    return std::filesystem::exists(qidListPath(), ec);
}

bool QidList::CreateQidListWithDic(const kit::Value& dic) {
    // Anything but a dictionary is written as an empty one, which keeps the file readable for
    // later inserts.
    return kit::plist::writeFile(qidListPath(), dic.isDict() ? dic : kit::Value::dict());
}

bool QidList::CreateQidListWithDic(const kit::Value& dic, const std::string& uid) {
    kit::Value whole = kit::Value::dict();
    whole[uid] = dic;
    return kit::plist::writeFile(qidListPath(), whole);
}

bool QidList::insertUserToQidListWithUid(const std::string& uid, const kit::Value& info) {
    auto whole = readQidList();
    if (!whole) return false;
    (*whole)[uid] = info;
    return kit::plist::writeFile(qidListPath(), *whole);
}

kit::Value QidList::getQInfoByUid(const std::string& uid) {
    auto whole = readQidList();
    if (!whole || whole->empty()) return {};
    return (*whole)[uid];
}

}  // namespace client
