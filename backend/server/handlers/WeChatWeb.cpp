// WeChat's public web interface as the login needs it: the authorisation
// code is exchanged for an access token and the user's open id (only with
// the app's own id and secret, each code once), and the token reads the
// user's profile.  Errors are answered the way WeChat answers them: status
// 200 with "errcode" and "errmsg".  The WeChat accounts are fixture data
// ("store/wechat_users.json"); a code stands for one of them.

#include <cstdint>
#include <string>

#include "backend/server/Registry.h"
#include "kit/foundation/Digest.h"

namespace backend {
namespace {

constexpr int kExpiresIn = 7200;

HttpReply error(int code, const char* message) {
    return HttpReply::json(kit::Value{{"errcode", code}, {"errmsg", message}});
}

kit::Value& sessions(Store& store) {
    return store.at("wechat_sessions", [] { return kit::Value{{"codes", kit::Value::dict()}, {"tokens", kit::Value::dict()}}; });
}

// The account behind a code: WeChat knows the user who approved; here the
// code picks one of the fixture accounts, the same one every time.  What
// follows a '.' only makes the code new: WeChat hands a fresh code at every
// consent of the same person, so "<person>.<anything>" is that person's.
const kit::Value* accountFor(Store& store, const std::string& code) {
    const kit::Value& users = store.at("wechat_users")["users"];
    if (!users.isArray() || users.empty()) return nullptr;
    const std::string person = code.substr(0, code.find('.'));
    const std::uint32_t h = std::uint32_t(std::stoul(kit::digest::md5Hex(person).substr(0, 8), nullptr, 16));
    return &users.at(h % users.size());
}

const kit::Value* accountByOpenId(Store& store, const std::string& openId) {
    for (const kit::Value& u : store.at("wechat_users")["users"].arr()) {
        if (u["openid"].stringValue() == openId) return &u;
    }
    return nullptr;
}

HttpReply accessToken(RouteCall& call) {
    const kit::Value& wechat = call.settings["wechat"];
    const std::string appId = wechat["app_id"].stringValue();
    const std::string secret = wechat["app_secret"].stringValue();
    if (appId.empty() || call.http.queryValue("appid") != appId) return error(40013, "invalid appid");
    if (secret.empty() || call.http.queryValue("secret") != secret) return error(40125, "invalid appsecret");
    if (call.http.queryValue("grant_type") != "authorization_code") return error(40002, "invalid grant_type");
    const std::string code = call.http.queryValue("code");
    if (code.empty()) return error(41008, "missing code");

    kit::Value& state = sessions(call.store);
    if (state["codes"].has(code)) return error(40163, "code been used");
    const kit::Value* account = accountFor(call.store, code);
    if (!account) return error(40029, "invalid code");
    state["codes"][code] = true;

    const std::string openId = (*account)["openid"].stringValue();
    const std::size_t issued = state["tokens"].size();
    const std::string token = kit::digest::md5Hex(appId + ":" + code + ":" + std::to_string(issued));
    state["tokens"][token] = openId;
    return HttpReply::json(kit::Value{
        {"access_token", token},
        {"expires_in", kExpiresIn},
        {"refresh_token", kit::digest::md5Hex("refresh:" + token)},
        {"openid", openId},
        {"scope", "snsapi_userinfo"},
        {"unionid", (*account)["unionid"]},
    });
}

HttpReply userInfo(RouteCall& call) {
    const std::string token = call.http.queryValue("access_token");
    if (token.empty()) return error(41001, "access_token missing");
    const kit::Value& holder = sessions(call.store)["tokens"][token];
    if (!holder.isString()) return error(40014, "invalid access_token");
    const std::string openId = call.http.queryValue("openid");
    if (openId != holder.str()) return error(40003, "invalid openid");
    const kit::Value* account = accountByOpenId(call.store, openId);
    if (!account) return error(40003, "invalid openid");
    return HttpReply::json(*account);
}

const RouteRegistration accessTokenRoute("GET", "/sns/oauth2/access_token", accessToken);
const RouteRegistration userInfoRoute("GET", "/sns/userinfo", userInfo);

}  // namespace
}  // namespace backend
