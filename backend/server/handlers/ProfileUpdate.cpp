/*
 * Saves a user's profile change, either a new picture or the text fields and age. The field checks
 * return a refusal message, or nothing when the value may be kept. Accepted fields are gathered
 * first and reach the account in one save, so a refused field leaves the whole account as it was.
 * An empty result from apply means the request was not handled here and the caller has to answer
 * it.
 */
#include "backend/server/handlers/ProfileUpdate.h"

#include <array>

#include "backend/server/handlers/AccountTable.h"
#include "backend/server/handlers/TextFields.h"
#include "kit/foundation/Digest.h"
#include "kit/foundation/Text.h"

namespace backend {

namespace {

constexpr std::array<const char*, 2> kReservedNames{"Torvane", "石伯"};
constexpr int kOldestAge = 120;

bool isBlankPoint(char32_t c) {
    // Besides ASCII blanks this takes in the no-break space, the ideographic space and the
    // typographic spaces U+2000 to U+200A.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0xA0 || c == 0x3000 || (c >= 0x2000 && c <= 0x200A);
}

// Characters that draw nothing, or turn the text around: zero-width marks,
// direction overrides and isolates, the byte-order mark.
bool isInvisiblePoint(char32_t c) {
    // Starts at U+200B, right after the last blank point, so no character is in both sets. U+200D
    // is included, so an emoji sequence joined by it counts as holding an invisible character.
    return (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x2069) ||
           c == 0xFEFF || c == 0xAD;
}

// Other profile fields (a reference phone, say) are not kept here and
// answer as the fixture does.
bool keepsOnlyKnownFields(const kit::Value& userinfo) {
    // One unknown key turns the whole request away, even beside a valid nickname. "is_third_party"
    // is let through but never saved.
    for (const auto& entry : userinfo.dict_()) {
        const std::string& key = entry.first;
        if (key != "nickname" && key != "comment" && key != "age" && key != "is_third_party") return false;
    }
    return true;
}

kit::Value acceptedReply(Store& store, const kit::Value& user, const char* message) {
    kit::Value reply = AccountTable::reply(1, message);
    reply["user_info"] = AccountTable::userInfo(store, user);
    return reply;
}

bool looksLikeJpeg(const std::string& bytes) {
    // The casts matter where char is signed: a raw 0xFF byte would then compare as -1 and never
    // match.
    return bytes.size() > 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF;
}

}  // namespace

// Blanks and invisible characters are dropped before the search, so "石 伯" is found as "石伯". The
// name is also found inside a longer nickname.
bool ProfileUpdate::holdsReservedName(const std::string& nickname) {
    std::u32string visible;
    for (char32_t c : kit::text::codePoints(nickname)) {
        if (!isBlankPoint(c) && !isInvisiblePoint(c)) visible += c;
    }
    const std::string compact = kit::text::fromCodePoints(visible);
    for (const char* name : kReservedNames) {
        if (compact.find(name) != std::string::npos) return true;
    }
    return false;
}

// The nickname is passed by reference and apply saves it after this call, so whatever
// TextFields::keep makes of it is what gets stored.
std::optional<std::string> ProfileUpdate::nicknameFault(std::string& nickname) {
    if (holdsReservedName(nickname)) return "该昵称为保留名称，请换一个";
    if (auto refusal = TextFields::keep(nickname, TextFields::Lines::One, "昵称")) return refusal;
    bool visible = false;
    for (char32_t c : kit::text::codePoints(nickname)) {
        // A single invisible character refuses the name, even among visible ones.
        if (isInvisiblePoint(c)) return TextFields::refusal("昵称", kit::WrittenText::codeName(c));
        if (!isBlankPoint(c)) visible = true;
    }
    if (!visible) return "昵称不能为空";
    // Length is in UTF-16 units, so a character beyond U+FFFF, such as most emoji, counts as two.
    if (kit::text::utf16Length(nickname) > kNicknameUnits) return "昵称不能超过12个字";
    return std::nullopt;
}

std::optional<std::string> ProfileUpdate::signatureFault(std::string& signature) {
    if (auto refusal = TextFields::keep(signature, TextFields::Lines::Many, "签名")) return refusal;
    if (kit::text::utf16Length(signature) > kSignatureUnits) return "签名不能超过60个字";
    return std::nullopt;
}

std::optional<kit::Value> ProfileUpdate::apply(ServiceCall& call) {
    const std::string uid = AccountTable::requestUid(call.request);
    kit::Value user = AccountTable::user(call.store, uid);
    // Nothing to save for an account the store does not hold: saying it was saved would be a lie.
    if (user.isNull()) return AccountTable::reply(0, "用户不存在");
    const kit::Value& data = call.request.data;
    const kit::Value& userinfo = data["userinfo"];

    // The mere presence of "ftype" selects the picture upload; "userinfo" is not read on this
    // path.
    if (data.has("ftype")) {
        const auto& file = call.request.file;
        if (!call.request.multipart || !file || file->name != "icon" || !looksLikeJpeg(file->bytes)) {
            return AccountTable::reply(0, "头像上传失败，请重新选择图片");
        }
        // A new address for every picture, so nobody is shown the old one from a cache.
        const std::string key = "avatar/" + uid + "-" + kit::digest::md5Hex(file->bytes).substr(0, 12) + ".jpg";
        // The key comes from the picture's own bytes, so uploading the same picture again gives
        // the same key. The account is touched only once the picture has been kept.
        auto icon = AccountTable::keepAvatar(call, uid, key, *file);
        if (!icon) return AccountTable::reply(0, "头像上传失败，请重新选择图片");
        user["icon"] = *icon;
        AccountTable::save(call.store, uid, user);
        return acceptedReply(call.store, user, "头像修改成功");
    }
    if (!keepsOnlyKnownFields(userinfo)) return std::nullopt;

    // Everything is checked before anything is kept.
    kit::Value changes = kit::Value::dict();
    if (userinfo.has("nickname")) {
        // Decoded by the server (accountTexts in Registration.cpp).
        auto nickname = userinfo["nickname"].isString() ? std::optional(userinfo["nickname"].str()) : std::nullopt;
        if (!nickname) return AccountTable::reply(0, "昵称不合法");
        if (auto fault = nicknameFault(*nickname)) return AccountTable::reply(0, *fault);
        changes["nickname"] = *nickname;
    }
    if (userinfo.has("comment")) {
        auto signature = userinfo["comment"].isString() ? std::optional(userinfo["comment"].str()) : std::nullopt;
        if (!signature) return AccountTable::reply(0, "签名不合法");
        if (auto fault = signatureFault(*signature)) return AccountTable::reply(0, *fault);
        changes["comment"] = *signature;
    }
    if (userinfo.has("age")) {
        const kit::Value& age = userinfo["age"];
        // Both ends are allowed: 1 and 120 pass, 0 and 121 are refused.
        if (!age.isInt() || age.integerValue() < 1 || age.integerValue() > kOldestAge) {
            return AccountTable::reply(0, "年龄不合法");
        }
        changes["age"] = age.integerValue();
    }
    // Reached with nothing to save when "userinfo" is empty or holds only "is_third_party".
    if (changes.empty()) return std::nullopt;
    // Only the sent fields are overwritten; the rest of the account record keeps its values.
    for (const auto& [key, value] : changes.dict_()) user[key] = value;
    AccountTable::save(call.store, uid, user);
    return acceptedReply(call.store, user, "保存成功");
}

}  // namespace backend
