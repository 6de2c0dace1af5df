#include "backend/server/handlers/AccountTable.h"

#include "kit/foundation/Digest.h"
#include "kit/foundation/Text.h"
#include "kit/foundation/Utf8.h"

namespace backend {

namespace {

constexpr const char* kStoreName = "accounts";
constexpr const char* kSeedFile = "store/accounts.json";

kit::Value emptyTable() { return kit::Value{{"next_uid", AccountTable::kFirstUid}, {"users", kit::Value::dict()}}; }

bool wellFormedUtf8(const std::string& s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* end = p + s.size();
    while (p < end) {
        const std::size_t n = kit::utf8::sequenceLength(p, end);
        if (n == 0) return false;
        p += n;
    }
    return true;
}

}  // namespace

kit::Value& AccountTable::table(Store& store) {
    kit::Value& t = store.at(kStoreName, [&store] {
        auto seeded = store.file(kSeedFile);
        return seeded && seeded->isDict() ? std::move(*seeded) : emptyTable();
    });
    if (!t["users"].isDict()) t["users"] = kit::Value::dict();
    if (!t["next_uid"].isInt() || t["next_uid"].intValue() < kFirstUid) t["next_uid"] = kFirstUid;
    return t;
}

kit::Value& AccountTable::users(Store& store) { return table(store)["users"]; }

std::string AccountTable::uidOfPhone(Store& store, const std::string& phone) {
    if (phone.empty()) return {};
    for (const auto& [uid, user] : users(store).dict_()) {
        if (user["phone"].stringValue() == phone) return uid;
    }
    return {};
}

std::string AccountTable::uidOfThirdParty(Store& store, const std::string& thirdPartyId) {
    if (thirdPartyId.empty()) return {};
    for (const auto& [uid, user] : users(store).dict_()) {
        if (user["third_party_id"].stringValue() == thirdPartyId) return uid;
    }
    return {};
}

std::string AccountTable::create(Store& store, kit::Value user) {
    kit::Value& t = table(store);
    std::int64_t next = t["next_uid"].integerValue();
    // A seeded table may already hold the next number.
    while (t["users"].has(std::to_string(next))) ++next;
    const std::string uid = std::to_string(next);
    user["uid"] = next;
    t["users"][uid] = std::move(user);
    t["next_uid"] = next + 1;
    return uid;
}

std::string AccountTable::requestUid(const ReceivedRequest& request) {
    return request.data["phead"]["uid"].stringValue();
}

std::string AccountTable::signedInUid(const ReceivedRequest& request) {
    std::string uid = requestUid(request);
    if (uid == "visit") uid.clear();
    return uid;
}

kit::Value AccountTable::userInfo(const kit::Value& user) {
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
        {"user_extra_info", kit::Value{{"followCount", 0}, {"fansCount", 0}}},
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
    if (!wellFormedUtf8(decoded)) return std::nullopt;
    return decoded;
}

std::optional<std::string> AccountTable::requestText(const kit::Value& field) {
    auto decoded = percentDecoded(field.stringValue());
    if (!decoded) return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < decoded->size(); ++i) {
        if ((*decoded)[i] == '\\' && i + 1 < decoded->size()) ++i;
        out.push_back((*decoded)[i]);
    }
    return out;
}

std::string AccountTable::keepAvatar(Store& store, const kit::Value& settings, const std::string& key,
                                     const FilePart& file) {
    store.at("storage_objects")[key] = kit::Value{
        {"bytes", kit::Bytes(file.bytes.begin(), file.bytes.end())},
        {"type", std::string("image/jpeg")},
        {"hash", kit::digest::md5Hex(file.bytes)},
    };
    return settings["storage"]["public_base"].stringValue() + key;
}

}  // namespace backend
