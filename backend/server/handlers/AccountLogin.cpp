// The account service's login: finds the account by its phone ("loginkey")
// and compares the password digest the client sends with the stored one.
// The accounts live in the store's "accounts" table, which registration and
// account changes share; a signed-in user is answered with the record shaped
// as the fixture reply shapes it.

#include <string>

#include "backend/server/Registry.h"
#include "backend/server/handlers/AccountTable.h"
#include "backend/server/handlers/FollowTable.h"
#include "backend/server/handlers/UserCars.h"

namespace backend {
namespace {

const char* const kRefused = "用户名或密码错误";

kit::Value refused() {
    return kit::Value{{"result", kit::Value{{"status", 1}, {"reason", kRefused}}},
                      {"status", 0},
                      {"message", kRefused},
                      {"reason", kRefused}};
}

// The fields of a user the template's owner has and another user does not
// share: a new account starts without them.
kit::Value neutralFields() {
    return kit::Value{{"comment", ""},
                      {"age", 0},
                      {"e_verify_status", 0},
                      {"f_verify_status", 0},
                      {"latitude", 0},
                      {"longitude", 0},
                      {"ref_car_types", kit::Value::array()},
                      {"cert_car_types", kit::Value::array()},
                      {"user_tags", kit::Value::array()},
                      {"post_tag_roles", kit::Value::array()},
                      {"user_extra_info",
                       kit::Value{{"followCount", 0}, {"fansCount", 0}, {"relation", 0}, {"publicStatus", 0}}}};
}

// The reply's "user_info": the fixture's record, the account's own fields over it.
kit::Value userInfo(const kit::Value& account, const kit::Value& templ, const std::string& channelId) {
    kit::Value info = templ.isDict() ? templ : kit::Value::dict();
    const std::string uid = account["uid"].stringValue();
    if (info["uid"].stringValue() != uid) {
        const kit::Value neutral = neutralFields();
        for (const auto& [key, value] : neutral.dict_()) info[key] = value;
    }
    for (const auto& [key, value] : account.dict_()) {
        if (key != "password") info[key] = value;
    }
    info["uid"] = uid;
    info["icon_original"] = account["icon"].stringValue();
    info["is_third_party"] = account["third_party_id"].stringValue().empty() ? 0 : 1;
    info["channelid"] = channelId;
    return info;
}

const HandlerRegistration accountLogin("vantrel_account", 3, std::nullopt, [](ServiceCall& call) {
    const kit::Value& login = call.request.data["logininfo"];
    const std::string digest = login["password"].stringValue();
    const std::string uid = AccountTable::uidOfPhone(call.store, login["loginkey"].stringValue());
    const kit::Value user = AccountTable::user(call.store, uid);
    const kit::Value* account = user.isNull() ? nullptr : &user;
    const std::string stored = account ? (*account)["password"].stringValue() : std::string();
    // An account without a password (a WeChat or QQ one) has no phone login.
    if (!account || stored.empty() || stored != digest) return refused();

    kit::Value reply = call.fixture ? *call.fixture : kit::Value::dict();
    reply["result"] = kit::Value{{"status", 1}, {"reason", ""}};
    reply["status"] = 1;
    reply["message"] = "登录成功";
    reply["user_info"] = userInfo(*account, reply["user_info"], login["channelid"].stringValue());
    reply["user_info"]["cert_car_types"] = UserCars::of(call.store, uid);
    // The counts are the follows table's, as every other reply gives them.
    kit::Value& extra = reply["user_info"]["user_extra_info"];
    if (!extra.isDict()) extra = kit::Value::dict();
    extra["followCount"] = FollowTable::followCount(call.store, uid);
    extra["fansCount"] = FollowTable::fansCount(call.store, uid);
    return reply;
});

}  // namespace
}  // namespace backend
