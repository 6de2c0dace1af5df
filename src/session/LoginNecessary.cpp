#include "src/session/LoginNecessary.h"

#include <array>

#include "kit/foundation/Log.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/services/MessagingClient.h"
#include "src/net/AccountRequest.h"
#include "src/net/CommonUtils.h"
#include "src/session/UserSetting.h"
#include "src/session/Users.h"

namespace client {

namespace {

// The messaging token is the account service's token type 1.
constexpr int kMessagingTokenType = 1;
const char* const kSettingsFetchFailed = "获取个人隐私设置失败";

std::string tokenKey(const std::string& uid) { return uid + "RCtoken"; }

// The five switches: their names on the wire, the value the server's silence
// stands for, and their place in the user settings store.
struct Switch {
    const char* wire;
    int byDefault;
    int (*get)();
    void (*set)(int);
};
const std::array<Switch, 5> kSwitches{{
    {"postReply", 1, &UserSetting::getUserDiscussReplySet, &UserSetting::discussReplySetWithStatus},
    {"newsReply", 1, &UserSetting::getUserCommentReplySet, &UserSetting::commentReplySetWithStatus},
    {"frdPost", 2, &UserSetting::getUserReceiveDynamicSet, &UserSetting::receiveDynamicSetWithStatus},
    {"frdLiveshow", 1, &UserSetting::getUserLiveNoticeSet, &UserSetting::liveNoticeSetWithStatus},
    {"publicStatus", 0, &UserSetting::getUserDynamicPermissionSet, &UserSetting::dynamicPermissionSetWithStatus},
}};

void fetchToken(int refresh);

// A sign-in attempt may replace a rejected token by one freshly issued
// token; a fresh token that is rejected too ends the attempt, so a service
// that keeps rejecting cannot keep the client asking.  Tokens never reach
// the log.
void connect(const std::string& token, bool mayRenew) {
    kit::MessagingClient::shared().connect(
        token,
        [](const std::string& userId) { kit::log::printf("消息服务登录成功，用户ID：%s", userId.c_str()); },
        [](int) {},
        [mayRenew] {
            if (mayRenew) {
                fetchToken(1);
                return;
            }
            kit::log::line("消息服务拒绝了新签发的令牌，放弃本次登录");
        });
}

void fetchToken(int refresh) {
    const std::string uid = Users::getUID();
    if (uid.empty()) return;
    AccountRequest::getRongCloundTokenWithTtype(
        kMessagingTokenType, refresh,
        [uid, refresh](kit::Value reply, kit::Value) {
            if (reply.get("result").get("status").intValue() != 1) return;
            // A token that arrives after its user signed out belongs to no one here.
            if (Users::getUID() != uid) return;
            const kit::Value& token = reply["token"];
            if (!token.isString() || token.str().empty()) {
                kit::log::line("消息服务令牌获取失败：回复中没有令牌");
                return;
            }
            kit::UserDefaults& defaults = kit::UserDefaults::standard();
            defaults.set(tokenKey(uid), token.str());
            defaults.synchronize();
            connect(token.str(), refresh == 0);
        },
        [](const kit::HttpError&) {});
}

}  // namespace

void LoginNecessary::UserLoginRongClound() {
    if (CommonUtils::checkLogin()) return;
    const std::string cached = kit::UserDefaults::standard().stringForKey(tokenKey(Users::getUID()));
    if (!cached.empty()) loginRongCloudWithToken(cached);
    else getRongCloundTokenWithRefresh(0);
}

void LoginNecessary::loginRongCloudWithToken(const std::string& token) { connect(token, true); }

void LoginNecessary::getRongCloundTokenWithRefresh(int refresh) { fetchToken(refresh); }

void LoginNecessary::getPrivacySetting() {
    if (CommonUtils::checkLogin()) return;
    bool anyUnknown = false;
    for (const Switch& s : kSwitches) anyUnknown = anyUnknown || s.get() == -1;
    if (!anyUnknown) return;
    const std::string uid = Users::getUID();
    AccountRequest::getUserNoticeSettingSuccess(
        [uid](kit::Value reply, kit::Value) {
            // A server error carries no settings; taking it for "use the
            // defaults" would overwrite the account's choices (and the next
            // upload would send those defaults to the server).
            if (reply.get("result").get("status").intValue() != 1) {
                kit::log::line(kSettingsFetchFailed);
                return;
            }
            if (Users::getUID() != uid) return;
            const kit::Value& settings = reply["settings"];
            const bool useDefaults = !settings.isDict() || settings.empty();
            // Choices made here and not yet sent win over the server's.
            const bool pending = UserSetting::getUserUpdateSetting() == 1;
            for (const Switch& s : kSwitches) {
                if (pending && s.get() != -1) continue;
                s.set(useDefaults ? s.byDefault : settings[s.wire].intValue());
            }
        },
        [](const kit::HttpError&) { kit::log::line(kSettingsFetchFailed); });
}

kit::Value LoginNecessary::currentAlerts() {
    kit::Value alerts = kit::Value::dict();
    for (const Switch& s : kSwitches) alerts[s.wire] = s.get();
    return alerts;
}

void LoginNecessary::checkPrivacySetting() {
    if (CommonUtils::checkLogin() || UserSetting::getUserUpdateSetting() != 1) return;
    const std::string uid = Users::getUID();
    kit::Value alerts = currentAlerts();
    AccountRequest::userNoticeSettingWithAlerts(
        alerts,
        [uid, alerts](kit::Value, kit::Value status) {
            if (status.intValue() != 1 || Users::getUID() != uid) return;
            // A choice changed while this upload was under way still waits.
            if (currentAlerts() != alerts) return;
            UserSetting::updateUserSettingWithStatus(0);
        },
        [](const kit::HttpError&) {});
}

}  // namespace client
