/*
 * Runs the QQ sign-in round trip and the profile request, with the app's and QQ's sides meeting in
 * one State held by the current Environment. An authorisation records the asking object weakly,
 * approval or cancelling turns it into a hand-back address, and opening that address finishes the
 * login on the object still waiting. Only one authorisation waits at a time; a newer one replaces
 * it. Profile replies are posted to the main loop and dropped after a reset.
 */
#include "kit/services/QQApi.h"

#include "kit/foundation/Environment.h"

#include <cstdint>
#include <cstdio>
#include <map>

#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Text.h"
#include "kit/foundation/Random.h"
#include "kit/services/HandBackUrl.h"

namespace kit {
namespace {

// Written into the address by cancelAuthorization and compared in handleOpenURL, so both must use
// the same value.
constexpr int kCancelled = -2;

struct State {
    bool installed = true;
    bool reachable = true;
    std::uint64_t generation = 0;
    std::vector<std::string> pendingPermissions;
    std::weak_ptr<QQApi> awaiting;
    std::string awaitingAppId;
    std::map<std::string, Value> profiles;
};

State& state() {
    return Environment::current().get<State>();
}

// Both the writer and the reader of the address build the scheme here, so an app id "1A" gives
// "tencent1a" on either side.
std::string schemeOf(const std::string& appId) { return "tencent" + text::toLower(appId); }

std::string newAccessToken() {
    std::string s;
    for (int i = 0; i < 4; ++i) {
        // Eight digits and the terminating zero; padding to eight keeps the token at 32 digits
        // even when a word is small.
        char buf[9];
        std::snprintf(buf, sizeof buf, "%08X", random::next32());
        s += buf;
    }
    return s;
}

std::string handBack(const std::vector<std::pair<std::string, std::string>>& query) {
    State& s = state();
    if (s.pendingPermissions.empty() || s.awaitingAppId.empty()) return {};
    HandBackUrl u;
    u.scheme = schemeOf(s.awaitingAppId);
    u.action = "auth";
    u.query = query;
    // Clearing this makes a second approval or cancelling return an empty string. The waiting
    // object stays recorded, because handleOpenURL still has to find it.
    s.pendingPermissions.clear();
    return u.toString();
}

}  // namespace

std::shared_ptr<QQApi> QQApi::create(const std::string& appId, std::weak_ptr<QQApiDelegate> delegate) {
    // The object must be owned by a shared_ptr, since authorize and getUserInfo take weak
    // references to it; make_shared cannot reach the private constructor.
    std::shared_ptr<QQApi> api(new QQApi());
    api->appId_ = appId;
    api->delegate_ = std::move(delegate);
    return api;
}

bool QQApi::isInstalled() { return state().installed; }
bool QQApi::supportsSingleSignOn() { return state().installed; }

bool QQApi::authorize(const std::vector<std::string>& permissions) {
    State& s = state();
    // Refused before the state is touched, so an authorisation already waiting stays in place.
    if (!s.installed || appId_.empty() || permissions.empty()) return false;
    s.pendingPermissions = permissions;
    s.awaiting = weak_from_this();
    s.awaitingAppId = appId_;
    return true;
}

bool QQApi::getUserInfo() {
    if (openId_.empty()) return false;
    State& s = state();
    const std::uint64_t gen = s.generation;
    std::weak_ptr<QQApi> weak = weak_from_this();
    // The weak reference lets the object go away before the reply. Reachability and profile are
    // looked up when the task runs, so changes made after the request still count.
    RunLoop::main().post([weak, gen] {
        State& st = state();
        auto self = weak.lock();
        if (!self || gen != st.generation) return;
        Value json;
        if (!st.reachable) {
            json = Value{{"ret", -1}, {"msg", "network unavailable"}};
        } else if (auto it = st.profiles.find(self->openId_); it != st.profiles.end()) {
            json = it->second;
            // Set over whatever the profile holds under these names, so a found profile reads as a
            // success.
            json["ret"] = 0;
            json["msg"] = "";
        } else {
            json = Value{{"ret", 100030}, {"msg", "user not found"}};
        }
        if (auto d = self->delegate_.lock()) d->qqUserInfoResponse(json);
    });
    return true;
}

bool QQApi::handleOpenURL(const std::string& url) {
    State& s = state();
    auto self = s.awaiting.lock();
    auto u = HandBackUrl::parse(url);
    // An address that fails these checks returns false and leaves the authorisation waiting.
    if (!self || !u || u->scheme != schemeOf(self->appId_) || u->action != "auth") return false;
    // Cleared before the delegate hears the result, so a callback may start a new authorisation
    // without losing it here, and the same address opened again is refused.
    s.awaiting.reset();
    // A missing code becomes -1, which is neither success nor cancelling, so the delegate gets a
    // plain failure.
    const int ret = int(leadingInteger(u->value("ret").value_or("-1")));
    const std::string openId = u->value("openid").value_or("");
    const std::string token = u->value("access_token").value_or("");
    self->finishLogin(ret == 0 && !openId.empty() && !token.empty(), ret == kCancelled, openId, token);
    return true;
}

void QQApi::finishLogin(bool ok, bool cancelled, const std::string& openId, const std::string& token) {
    auto d = delegate_.lock();
    if (!ok) {
        if (d) d->qqDidNotLogin(cancelled);
        return;
    }
    // The token is checked with QQ's server before the login counts.
    if (!state().reachable) {
        if (d) d->qqDidNotNetwork();
        return;
    }
    // Stored before the delegate call, so qqDidLogin can already ask for the profile.
    openId_ = openId;
    accessToken_ = token;
    if (d) d->qqDidLogin();
}

void QQApi::setInstalled(bool installed) { state().installed = installed; }
void QQApi::setNetworkReachable(bool reachable) { state().reachable = reachable; }
std::vector<std::string> QQApi::pendingPermissions() { return state().pendingPermissions; }

std::string QQApi::approveAuthorization(const std::string& openId) {
    return handBack({{"ret", "0"}, {"openid", openId}, {"access_token", newAccessToken()}, {"expires_in", "7776000"}});
}

std::string QQApi::cancelAuthorization() { return handBack({{"ret", std::to_string(kCancelled)}}); }

void QQApi::setUserProfile(const std::string& openId, Value profile) {
    state().profiles[openId] = std::move(profile);
}

void QQApi::reset() {
    // Carried across the wipe and raised by one, so profile replies posted before the reset no
    // longer match.
    const std::uint64_t gen = state().generation + 1;
    state() = State();
    state().generation = gen;
}

}  // namespace kit
