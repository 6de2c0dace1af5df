/*
 * Turns typed arguments into the parameter dictionaries the account service expects and hands them
 * to RequestParams::send with a function number and an Effect that marks the call as reading or
 * changing. The class holds no state; the channel id and the password salt are read afresh when a
 * form needs them. Several operations share one function number and differ by op_type, type or the
 * fields present, so number, fields and Effect have to be changed together. Results come back
 * through the success and failure blocks, which are moved along and not called here.
 */
#include "src/net/AccountRequest.h"

#include <utility>

#include "kit/foundation/Log.h"
#include "kit/foundation/Plist.h"
#include "kit/foundation/Sandbox.h"
#include "kit/foundation/Settings.h"
#include "src/net/MD5.h"
#include "src/net/RequestParams.h"

namespace client {

namespace {

constexpr int kAccountService = 2;

// The channel id kept in the signed-in user's record across sign-ins; the
// empty text when there is no record or it holds none.
std::string channelID() {
    // Read from disk on each call, so a form built after me.plist has changed carries the new id
    // with no cache to refresh.
    kit::Value me = kit::plist::readDict(kit::Sandbox::documentPath("me.plist"));
    return me.has("channelid") ? me.get("channelid").stringValue() : std::string();
}

// The digest sent in place of a password; the account service shares its
// salt with the main service.
std::string hashedPassword(const std::string& password) {
    const std::string salt = kit::Settings::get("backend.services").at(0).get("salt").stringValue();
    // The salt stands on both sides: salt "s" and password "pw" digest "spws". The order must
    // match the service's, or no password would compare equal. An empty password isn't
    // special-cased; it yields the digest of the two salts, not an empty text.
    return MD5::md5(salt + password + salt);
}

// The common fields of the phone form of both registration requests.
kit::Value phoneUserInfo(const std::string& phone, const std::string& password, const std::string& nickname, int sex,
                         const std::string& headUrl) {
    // Nickname is passed in raw because it is escaped here. is_third_party is fixed at 0, which is
    // what tells this form from the identity form.
    return kit::Value{{"phone", phone},
                      {"password", hashedPassword(password)},
                      {"nickname", RequestParams::percentEscaped(nickname)},
                      {"sex", sex},
                      {"icon", headUrl},
                      {"is_third_party", 0},
                      {"channelid", channelID()}};
}

// The identity form of both registration requests: a WeChat or QQ identity, no password.
kit::Value identityUserInfo(const char* idKey, const std::string& ID, const std::string& nickname, int sex,
                            const std::string& headUrl, int flag) {
    // The caller names the id field because the two registration requests use different ones:
    // "third_party_id" in RegisterAndUpdataUserInfo and "uid" in RegisterUserInfo. flag is sent as
    // given, so it must be the non-zero value that chose this form.
    return kit::Value{{idKey, ID},
                      {"nickname", RequestParams::percentEscaped(nickname)},
                      {"sex", sex},
                      {"icon", headUrl},
                      {"is_third_party", flag},
                      {"channelid", channelID()}};
}

// Wraps a form holding just the changed field: an age of 30 becomes {"userinfo": {"age": 30},
// "type": 2}. The other profile fields are left out, not sent as blanks.
kit::Value profileUpdate(kit::Value userinfo) { return kit::Value{{"userinfo", std::move(userinfo)}, {"type", 2}}; }

}  // namespace

// The one place that fixes the service index; the public methods all pass through it and give only
// function number and fields.
void AccountRequest::send(Effect effect, std::int64_t funid, kit::Value params, Success success, Failure failure) {
    RequestParams::send(effect, kAccountService, funid, std::move(params), std::move(success), std::move(failure));
}

// Nothing is compared here: phone and code go out together, and success concerns the request, not
// whether the user typed the right code.
void AccountRequest::CheckVerificationCodeWithPhone(const std::string& phone, const std::string& content,
                                                    Success success, Failure failure) {
    send(Effect::Changes, 5, {{"phone", phone}, {"content", content}}, std::move(success), std::move(failure));
}

void AccountRequest::loginUser(const std::string& loginkey, const std::string& password, int type, Success success,
                               Failure failure) {
    // The sign-in fields are nested under "logininfo", unlike the registration forms, which use
    // "userinfo". The password is hashed here, so callers pass it as typed; a digest passed in
    // would be hashed a second time.
    kit::Value logininfo{{"loginkey", loginkey},
                         {"password", hashedPassword(password)},
                         {"type", type},
                         {"device_type", 4},
                         {"channelid", channelID()}};
    send(Effect::Changes, 3, {{"logininfo", std::move(logininfo)}}, std::move(success), std::move(failure));
}

void AccountRequest::RegisterAndUpdataUserInfo(const std::string& ID, const std::string& password,
                                               const std::string& nickname, int type, int sex,
                                               const std::string& headUrl, int isThridtype,
                                               const std::string& unionid, Success success, Failure failure) {
    kit::Value userinfo;
    // The flag picks the form and with it the arguments that count: a non-zero one ignores
    // password, while 0 ignores unionid and sends ID as the phone number.
    if (isThridtype != 0) {
        userinfo = identityUserInfo("third_party_id", ID, nickname, sex, headUrl, isThridtype);
        // Added here and not in identityUserInfo because RegisterUserInfo shares that form and
        // sends no union id.
        userinfo["wx_unionid"] = unionid;
    } else {
        userinfo = phoneUserInfo(ID, password, nickname, sex, headUrl);
    }
    send(Effect::Changes, 1, {{"userinfo", std::move(userinfo)}, {"type", type}}, std::move(success),
         std::move(failure));
}

// Shares function 1 with RegisterAndUpdataUserInfo but describes a file as well: ftype and fsuffix
// sit beside "userinfo", not inside it.
void AccountRequest::RegisterUserInfo(const std::string& ID, const std::string& password,
                                      const std::string& nickname, int type, int ftype, const std::string& fsuffix,
                                      int sex, const std::string& headUrl, int is_third_party, Success success,
                                      Failure failure) {
    kit::Value userinfo;
    if (is_third_party != 0) {
        userinfo = identityUserInfo("uid", ID, nickname, sex, headUrl, is_third_party);
    } else {
        userinfo = phoneUserInfo(ID, password, nickname, sex, headUrl);
    }
    send(Effect::Changes, 1,
         {{"userinfo", std::move(userinfo)}, {"type", type}, {"ftype", ftype}, {"fsuffix", fsuffix}},
         std::move(success), std::move(failure));
}

void AccountRequest::certificatePhonenumber(const std::string& phone, const std::string& password, int op_type,
                                            const std::string& old_pwd, Success success, Failure failure) {
    // The old password goes as typed; the service digests it itself.
    send(Effect::Changes, 4,
         {{"phone", phone}, {"password", hashedPassword(password)}, {"op_type", op_type}, {"old_pwd", old_pwd}},
         std::move(success), std::move(failure));
}

void AccountRequest::PostUserIconWithtype(int type, int ftype, const std::string& fsuffix, int is_third_party,
                                          Success success, Failure failure) {
    // The same function as registration, with a userinfo that carries just is_third_party, so no
    // name, password or channel id goes along with the picture.
    send(Effect::Changes, 1,
         {{"userinfo", kit::Value{{"is_third_party", is_third_party}}},
          {"type", type},
          {"ftype", ftype},
          {"fsuffix", fsuffix}},
         std::move(success), std::move(failure));
}

void AccountRequest::UpdataphoneSigText(const std::string& signature, Success success, Failure failure) {
    send(Effect::Changes, 1, profileUpdate({{"comment", RequestParams::percentEscaped(signature)}}), std::move(success),
         std::move(failure));
}

void AccountRequest::UpdataphoneNickname(const std::string& nickname, Success success, Failure failure) {
    send(Effect::Changes, 1, profileUpdate({{"nickname", RequestParams::percentEscaped(nickname)}}), std::move(success),
         std::move(failure));
}

void AccountRequest::UpdataphoneAge(int age, Success success, Failure failure) {
    send(Effect::Changes, 1, profileUpdate({{"age", age}}), std::move(success), std::move(failure));
}

void AccountRequest::ModifyAccountWithOp_type(int op_type, const std::string& phone, const std::string& password,
                                              const std::string& old_pwd, Success success, Failure failure) {
    // Both passwords are hashed whatever op_type is, so an operation that needs no old password
    // still sends a digest in old_pwd, not a blank.
    kit::Value params{{"op_type", op_type},
                      {"phone", phone},
                      {"password", hashedPassword(password)},
                      {"old_pwd", hashedPassword(old_pwd)}};
    // The phone number and both digests are redacted in the log.
    kit::log::line(kit::log::redacted(params));
    // The first asks only whether a number is registered.
    send(op_type == 1 ? Effect::Reads : Effect::Changes, 4, std::move(params), std::move(success), std::move(failure));
}

void AccountRequest::getRongCloundTokenWithTtype(int ttype, int refresh, Success success, Failure failure) {
    // Function 16 serves both token requests. This one also carries refresh, which is passed
    // through as given; the one below leaves the field out altogether.
    send(Effect::Reads, 16, {{"ttype", ttype}, {"refresh", refresh}}, std::move(success), std::move(failure));
}

void AccountRequest::getQiNiuTokenWithTtype(int ttype, Success success, Failure failure) {
    send(Effect::Reads, 16, {{"ttype", ttype}}, std::move(success), std::move(failure));
}

void AccountRequest::EXpertOnLineSwitchWirhOp_type(int op_type, Success success, Failure failure) {
    send(Effect::Changes, 17, {{"op_type", op_type}}, std::move(success), std::move(failure));
}

void AccountRequest::userRelationMakeWithOp_type(int op_type, const std::string& oppos_uid, Success success,
                                                 Failure failure) {
    // Function 20 both changes and lists relations. Here op_type comes with the other user's id
    // and the call is marked as changing; the list request below sends a page id instead and is
    // marked as reading.
    send(Effect::Changes, 20, {{"op_type", op_type}, {"oppos_uid", oppos_uid}}, std::move(success), std::move(failure));
}

void AccountRequest::getUserRelationListWithOp_type(int op_type, std::int64_t pageid, Success success,
                                                    Failure failure) {
    send(Effect::Reads, 20, {{"op_type", op_type}, {"pageid", pageid}}, std::move(success), std::move(failure));
}

void AccountRequest::userNoticeSettingWithAlerts(const kit::Value& alerts, Success success, Failure failure) {
    // op_type is fixed: 1 stores the switches, and 2 in the request below fetches them. Alerts
    // that aren't a dictionary are replaced by an empty one, so the request still goes out with
    // the field in its expected shape.
    send(Effect::Changes, 21, {{"op_type", 1}, {"alerts", alerts.isDict() ? alerts : kit::Value::dict()}},
         std::move(success), std::move(failure));
}

void AccountRequest::getUserNoticeSettingSuccess(Success success, Failure failure) {
    send(Effect::Reads, 21, {{"op_type", 2}}, std::move(success), std::move(failure));
}

}  // namespace client
