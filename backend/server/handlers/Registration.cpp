// The account service's register-and-update operation (function 1).  Two of
// its forms change the account table: the phone registration, an upload
// carrying the avatar, creates an account for a number nobody holds; the
// outside-account form (WeChat, QQ) signs in the account of that identity,
// creating it on first use.  Both answer the account as "user_info".  Every
// profile change of a known account (type 2) goes to ProfileUpdate; every
// other request of the operation answers as its fixture does.

#include <string>

#include "backend/server/Registry.h"
#include "backend/server/handlers/AccountTable.h"
#include "backend/server/handlers/ProfileUpdate.h"
#include "backend/server/handlers/SmsCodes.h"
#include "backend/server/handlers/TextFields.h"
#include "kit/foundation/Text.h"

namespace backend {
namespace {

constexpr const char* kAvatarPrefix = "avatar/";
// Longer nicknames are refused rather than cut (the client cuts at 12).
constexpr std::size_t kNicknameLimit = 32;

kit::Value fixtureReply(const ServiceCall& call) {
    return call.fixture ? *call.fixture : AccountTable::reply(1, "保存成功");
}

kit::Value signedIn(Store& store, const kit::Value& user, const char* message) {
    kit::Value reply = AccountTable::reply(1, message);
    reply["user_info"] = AccountTable::userInfo(store, user);
    return reply;
}

// The nickname as it is kept; else nothing, and `refusal` says why.
std::optional<std::string> nicknameOf(const kit::Value& userinfo, std::string& refusal) {
    refusal = "昵称不合法";
    if (!userinfo["nickname"].isString()) return std::nullopt;
    // Decoded by the server (accountTexts).
    auto nickname = std::optional(userinfo["nickname"].str());
    if (auto refused = TextFields::keep(*nickname, TextFields::Lines::One, "昵称")) {
        refusal = *refused;
        return std::nullopt;
    }
    // Never blank when sent (accountTexts).
    if (kit::text::utf16Length(*nickname) > kNicknameLimit) return std::nullopt;
    return nickname;
}

// The sex as sent, 1 or 2; anything else reads as 2.
int sexOf(const kit::Value& userinfo) { return userinfo["sex"].intValue() == 1 ? 1 : 2; }

kit::Value registerPhone(ServiceCall& call, const kit::Value& userinfo) {
    const std::string phone = userinfo["phone"].isString() ? userinfo["phone"].stringValue() : std::string();
    const std::string password = userinfo["password"].isString() ? userinfo["password"].stringValue() : std::string();
    if (!AccountTable::plausiblePhone(phone)) return AccountTable::reply(0, "手机号格式错误");
    if (!AccountTable::plausibleDigest(password)) return AccountTable::reply(0, "密码格式错误");
    std::string refusal;
    auto nickname = nicknameOf(userinfo, refusal);
    if (!nickname) return AccountTable::reply(0, refusal);
    if (!AccountTable::uidOfPhone(call.store, phone).empty()) return AccountTable::reply(-2, "手机号已被注册");
    if (!call.request.file || call.request.file->bytes.empty()) return AccountTable::reply(0, "请上传头像");
    if (!SmsCodes::use(call.store, phone)) return AccountTable::reply(0, "请先获取验证码");

    const std::string uid = AccountTable::create(
        call.store, kit::Value{{"phone", phone}, {"password", password}, {"nickname", *nickname}, {"sex", sexOf(userinfo)}});
    // The avatar is kept where the object-storage stand-in serves it.
    kit::Value user = AccountTable::user(call.store, uid);
    auto icon = AccountTable::keepAvatar(call, uid, kAvatarPrefix + uid + ".jpg", *call.request.file);
    if (!icon) return AccountTable::reply(0, "头像上传失败，请重新选择图片");
    user["icon"] = *icon;
    AccountTable::save(call.store, uid, user);
    return signedIn(call.store, user, "注册成功");
}

kit::Value signInOutside(ServiceCall& call, const kit::Value& userinfo) {
    const std::string id = userinfo["third_party_id"].stringValue();
    std::string uid = AccountTable::uidOfThirdParty(call.store, id);
    if (uid.empty()) {
        std::string refusal;
        auto nickname = nicknameOf(userinfo, refusal);
        if (!nickname) return AccountTable::reply(0, refusal);
        const std::string icon = userinfo["icon"].isString() ? userinfo["icon"].stringValue() : std::string();
        uid = AccountTable::create(call.store, kit::Value{{"phone", ""},
                                                          {"password", ""},
                                                          {"nickname", *nickname},
                                                          {"sex", sexOf(userinfo)},
                                                          {"icon", icon},
                                                          {"third_party_id", id}});
    }
    return signedIn(call.store, AccountTable::user(call.store, uid), "登录成功");
}

// Held to the text rule by the server; the handlers' own finer bounds
// (ProfileUpdate.h) come after these.
constexpr std::size_t kLongestNickname = 64;
constexpr std::size_t kLongestSignature = 256;
const TextRules accountTexts{{
    // A profile change sends only what changes.
    {"userinfo.nickname", "昵称", kit::WrittenText::Lines::One, kLongestNickname, TextField::Written::Escaped, {},
     "昵称不合法", TextField::Blank::RefusedIfSent},
    // A blank signature clears it.
    {"userinfo.comment", "签名", kit::WrittenText::Lines::Many, kLongestSignature, TextField::Written::Escaped, {},
     "签名不合法", TextField::Blank::Emptied},
}};

const HandlerRegistration registration("vantrel_account", 1, std::nullopt, accountTexts, [](ServiceCall& call) {
    const kit::Value& data = call.request.data;
    const kit::Value& userinfo = data["userinfo"];
    // A visitor has no profile to change.
    if (data["type"].intValue() == 2 && AccountTable::signedInUid(call.request).empty()) {
        return AccountTable::reply(0, "请先登录");
    }
    if (data["type"].intValue() == 2 && userinfo.isDict()) {
        if (auto changed = ProfileUpdate::apply(call)) return *changed;
        return fixtureReply(call);
    }
    if (data["type"].intValue() != 1 || !userinfo.isDict()) return fixtureReply(call);
    const int outside = userinfo["is_third_party"].intValue();
    if (outside == 0 && call.request.multipart && userinfo.has("phone")) return registerPhone(call, userinfo);
    if (outside != 0 && userinfo["third_party_id"].isString() && !userinfo["third_party_id"].stringValue().empty()) {
        return signInOutside(call, userinfo);
    }
    return fixtureReply(call);
});

}  // namespace
}  // namespace backend
