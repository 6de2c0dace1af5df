/*
 * Reads and writes a dictionary of two levels: user id, then choice key, then an integer. Setters
 * pass through store to the write path and getters through the read path, with the id taken from
 * Users at the time of the call. When another user signs in, the same calls therefore work on that
 * user's entry, and the earlier entry stays in the file.
 */
#include "src/session/UserSetting.h"

#include "src/session/PlistStore.h"
#include "src/session/Users.h"

namespace client {

namespace {

const char* const kFile = "userSetting.plist";

void store(const char* key, int status) { UserSetting::writeUserSettingDataWithStatu(status, key, Users::getUID()); }

}  // namespace

void UserSetting::writeUserSettingDataWithStatu(int status, const std::string& key, const std::string& user) {
    // A file that does not read as a dictionary is replaced rather than
    // letting every later choice be lost.
    kit::Value root = PlistStore::readDict(kFile);
    // A reference into root, so the changes below land in the dictionary that is written. It must
    // not be used once root has been moved.
    kit::Value& entry = root[user];
    // A user's first choice finds no dictionary here and starts one.
    if (!entry.isDict()) entry = kit::Value::dict();
    entry[key] = status;
    PlistStore::write(kFile, std::move(root));
}

int UserSetting::getUserSettingDataWitKey(const std::string& key) {
    const kit::Value root = PlistStore::readDict(kFile);
    const kit::Value& entry = root[Users::getUID()];
    // The choices are numbered from 0, so -1 lets a caller tell "never set" from a choice of 0.
    if (!entry.isDict() || !entry.has(key)) return -1;
    return entry[key].intValue();
}

void UserSetting::discussReplySetWithStatus(int status) { store("discussStatu", status); }
int UserSetting::getUserDiscussReplySet() { return getUserSettingDataWitKey("discussStatu"); }
void UserSetting::commentReplySetWithStatus(int status) { store("commentStatu", status); }
int UserSetting::getUserCommentReplySet() { return getUserSettingDataWitKey("commentStatu"); }
void UserSetting::liveNoticeSetWithStatus(int status) { store("liveStatu", status); }
int UserSetting::getUserLiveNoticeSet() { return getUserSettingDataWitKey("liveStatu"); }
void UserSetting::receiveDynamicSetWithStatus(int status) { store("receiveDynamicStatu", status); }
int UserSetting::getUserReceiveDynamicSet() { return getUserSettingDataWitKey("receiveDynamicStatu"); }
void UserSetting::dynamicPermissionSetWithStatus(int status) { store("dynamicStatu", status); }
int UserSetting::getUserDynamicPermissionSet() { return getUserSettingDataWitKey("dynamicStatu"); }
void UserSetting::updateUserSettingWithStatus(int status) { store("userSettingStatu", status); }
int UserSetting::getUserUpdateSetting() { return getUserSettingDataWitKey("userSettingStatu"); }

}  // namespace client
