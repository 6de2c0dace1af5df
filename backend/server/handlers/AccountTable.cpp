/*
 * Turns rows of the users table into dictionary records and back: the columns hold the common
 * fields and "extra" the rest, and recordOf and save are the two halves of that split. Lookups by
 * phone or outside id yield a uid text with which a record is then read, and create picks a free
 * uid before writing through save. ShownPeople keeps names and pictures between replies, and
 * follows the table if refresh runs before a reply's calls to find. The remaining helpers check
 * and decode request fields, shape replies and store avatars.
 */
#include "backend/server/handlers/AccountTable.h"

#include <atomic>

#include "backend/server/RequestTexts.h"
#include "backend/server/StoreSchema.h"
#include "backend/server/handlers/FollowTable.h"
#include "backend/server/handlers/UploadRecords.h"
#include "kit/foundation/Digest.h"
#include "kit/foundation/Text.h"
#include "kit/foundation/Utf8.h"

namespace backend {

namespace {

// recordOf reads these by position: uid at 0, the kUserColumns names in their order from 1,
// "extra" at 9. A change to this list has to be made there too.
const char* const kSelect =
    "SELECT uid, phone, password, nickname, sex, age, comment, icon, third_party_id, extra FROM users ";

// The decoded "extra" is the base and the columns are written over it, so a column wins over a key
// of the same name. An "extra" that is no dictionary counts as empty.
kit::Value recordOf(const Database::Row& row) {
    kit::Value user = Store::decode(row[9].stringValue());
    if (!user.isDict()) user = kit::Value::dict();
    for (std::size_t i = 0; i < std::size(StoreSchema::kUserColumns); ++i) {
        user[StoreSchema::kUserColumns[i]] = row[i + 1];
    }
    user["uid"] = kit::leadingInteger(row[0].stringValue());
    // The loop above sets this key even for a row without an outside id, so it is taken out again.
    if (user["third_party_id"].stringValue().empty()) user.erase("third_party_id");
    return user;
}

}  // namespace

kit::Value AccountTable::users(Store& store) {
    kit::Value out = kit::Value::dict();
    for (const auto& row : store.db().rows(std::string(kSelect) + "WHERE account = 1 ORDER BY uid")) {
        out[row[0].stringValue()] = recordOf(row);
    }
    return out;
}

// A public profile is not found here, as its row is not marked as an account; anyUser finds it.
kit::Value AccountTable::user(Store& store, const std::string& uid) {
    if (uid.empty()) return {};
    auto rows = store.db().rows(std::string(kSelect) + "WHERE uid = ? AND account = 1", {uid});
    return rows.empty() ? kit::Value() : recordOf(rows.front());
}

kit::Value AccountTable::anyUser(Store& store, const std::string& uid) {
    if (uid.empty()) return {};
    auto rows = store.db().rows(std::string(kSelect) + "WHERE uid = ?", {uid});
    return rows.empty() ? kit::Value() : recordOf(rows.front());
}

std::optional<AccountTable::ShownAs> AccountTable::shownAs(Store& store, const std::string& uid) {
    // The name and picture are columns of their own: the rest of the record stays unread.
    const auto rows = store.db().rows("SELECT nickname, icon FROM users WHERE uid = ?", {uid});
    if (rows.empty()) return std::nullopt;
    return ShownAs{rows.front()[0], rows.front()[1]};
}

// forget() sets the remembered count to -1, so the next refresh sees a difference and clears.
void AccountTable::ShownPeople::refresh(Store& store) {
    // Texts of uids no table holds are kept too: a bound keeps them few.
    constexpr std::size_t kMostKept = 4096;
    const std::int64_t changes = store.totalChanges();
    // Shared by the ShownPeople of the whole process, hence atomic. Counting up before use makes
    // the first number 1, which leaves 0 for an object not yet refreshed.
    static std::atomic<std::uint64_t> generations{0};
    // The size is tested here and not in find, so pointers already handed out stay valid while a
    // reply is written; the map may pass the bound until the next refresh.
    if (changes != changes_ || seen_.size() >= kMostKept) {
        seen_.clear();
        changes_ = changes;
        generation_ = ++generations;
    }
}

// An unknown uid is kept as an empty entry, so asking again costs no query. Adding to a std::map
// moves no element, so earlier pointers hold.
const AccountTable::ShownAs* AccountTable::ShownPeople::find(Store& store, const std::string& uid) {
    auto it = seen_.find(uid);
    if (it == seen_.end()) it = seen_.emplace(uid, shownAs(store, uid)).first;
    return it->second ? &*it->second : nullptr;
}

bool AccountTable::save(Store& store, const std::string& uid, const kit::Value& user) {
    kit::Value extra = kit::Value::dict();
    for (const auto& [key, value] : user.dict_()) {
        // The uid is the row's key and the follow counts come from FollowTable, so copies of them
        // in the record are not stored in "extra".
        bool column = key == "uid" || key == "followCount" || key == "fansCount";
        for (const char* c : StoreSchema::kUserColumns) column = column || key == c;
        if (!column) extra[key] = value;
    }
    return StoreSchema::writeUser(store.db(), uid, user, extra, true);
}

std::string AccountTable::uidOfPhone(Store& store, const std::string& phone) {
    // Without this, an empty phone would match a row whose phone is empty.
    if (phone.empty()) return {};
    auto uid = store.db().one("SELECT uid FROM users WHERE phone = ? AND account = 1", {phone});
    return uid ? uid->stringValue() : std::string();
}

std::string AccountTable::uidOfThirdParty(Store& store, const std::string& thirdPartyId) {
    if (thirdPartyId.empty()) return {};
    auto uid = store.db().one("SELECT uid FROM users WHERE third_party_id = ? AND account = 1", {thirdPartyId});
    return uid ? uid->stringValue() : std::string();
}

// Starts from the larger of kFirstUid and the stored "next_uid", then steps over numbers in use.
// With 10105 stored and 10105 and 10106 taken, the user gets 10107 and 10108 is stored.
std::string AccountTable::create(Store& store, kit::Value user) {
    std::int64_t next = kFirstUid;
    if (auto v = store.db().one("SELECT value FROM meta WHERE key = 'next_uid'")) {
        next = std::max(next, v->integerValue());
    }
    // A seeded table may already hold the next number.
    while (store.db().one("SELECT 1 FROM users WHERE uid = ?", {std::to_string(next)})) ++next;
    const std::string uid = std::to_string(next);
    user["uid"] = next;
    save(store, uid, user);
    store.db().run("INSERT OR REPLACE INTO meta(key, value) VALUES('next_uid', ?)", {next + 1});
    return uid;
}

std::string AccountTable::requestUid(const ReceivedRequest& request) { return signedInUid(request); }

std::string AccountTable::signedInUid(const ReceivedRequest& request) {
    std::string uid = request.data["phead"]["uid"].stringValue();
    // A visitor's header says "visit": nobody the service keeps data for.
    if (uid == "visit" || uid == "visitor") uid.clear();
    return uid;
}

// The fields are named one by one instead of copying the record, which keeps the password digest
// out of the reply.
kit::Value AccountTable::userInfo(Store& store, const kit::Value& user) {
    const std::string uid = user["uid"].stringValue();
    const bool outside = !user["third_party_id"].stringValue().empty();
    return kit::Value{
        {"uid", user["uid"].stringValue()},
        {"nickname", user["nickname"].stringValue()},
        {"icon", user["icon"].stringValue()},
        {"sex", user["sex"].intValue()},
        {"age", user["age"].intValue()},
        {"comment", user["comment"].stringValue()},
        {"phone", user["phone"].stringValue()},
        {"is_third_party", outside ? 1 : 0},
        {"e_verify_status", 0},
        {"f_verify_status", 0},
        {"isonline", 1},
        {"post_tag_roles", kit::Value::array()},
        {"ref_car_types", kit::Value::array()},
        {"user_extra_info", kit::Value{{"followCount", FollowTable::followCount(store, uid)},
                                       {"fansCount", FollowTable::fansCount(store, uid)}}},
        {"channelid", ""},
    };
}

kit::Value AccountTable::reply(int status, const std::string& message) {
    return kit::Value{{"result", kit::Value{{"status", 1}, {"reason", ""}}}, {"status", status}, {"message", message}};
}

bool AccountTable::plausiblePhone(const std::string& phone) {
    if (phone.size() != 11 || phone[0] != '1') return false;
    for (char c : phone) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Capital A to F are refused too: login compares digests as plain text.
bool AccountTable::plausibleDigest(const std::string& digest) {
    if (digest.size() != 32) return false;
    for (char c : digest) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::string AccountTable::passwordDigest(const kit::Value& settings, const std::string& plain) {
    const std::string salt = settings["backend"]["services"].at(0)["salt"].stringValue();
    return kit::digest::md5Hex(salt + plain + salt);
}

std::optional<std::string> AccountTable::percentDecoded(const std::string& text) {
    std::string decoded = kit::text::urlDecode(text);
    if (!RequestTexts::wellFormed(decoded)) return std::nullopt;
    return decoded;
}

std::optional<std::string> AccountTable::requestText(const kit::Value& field) {
    auto decoded = percentDecoded(field.stringValue());
    if (!decoded) return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < decoded->size(); ++i) {
        // Drops the backslash and keeps the next character as it stands, so "\\n" written after a
        // backslash pair gives one backslash and an "n", not a line break. A lone backslash at the
        // end is kept.
        if ((*decoded)[i] == '\\' && i + 1 < decoded->size()) ++i;
        out.push_back((*decoded)[i]);
    }
    return out;
}

std::optional<std::string> AccountTable::keepAvatar(ServiceCall& call, const std::string& uid, const std::string& key,
                                                    const FilePart& file) {
    if (UploadRecords::keepObject(call.store, call.settings, call.objectsDir, key, uid, file.bytes, "image/jpeg") !=
        UploadRecords::Kept::Yes) {
        return std::nullopt;
    }
    // Base and key are joined with nothing between them, so any slash has to come from one of the
    // two.
    return call.settings["storage"]["public_base"].stringValue() + key;
}

}  // namespace backend
