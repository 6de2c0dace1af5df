/*
 * Keeps the app's dealings with WeChat in one State fetched from the current Environment. A send
 * method stores the request as pending and notes the kind of answer awaited, the WeChat side ends
 * that request and builds a hand-back address, and handleOpenURL turns the address into a response
 * for the delegate. Pending is cleared when the address is made, awaiting when it is accepted.
 * registerApp has to come first, since without an id no request is handed over and no address
 * accepted.
 */
#include "kit/services/WeChatApi.h"

#include "kit/foundation/Environment.h"

#include <variant>

#include "kit/foundation/Text.h"
#include "kit/foundation/Value.h"
#include "kit/services/HandBackUrl.h"

namespace kit {
namespace {

using Pending = std::variant<std::monostate, WeChatAuthRequest, WeChatShareRequest, WeChatPayRequest>;

struct State {
    std::string appId;
    bool installed = true;
    Pending pending;  // what the WeChat app shows
    // The kind of answer the app waits for (set when a request is handed over).
    std::optional<WeChatResponse::Kind> awaiting;
};

State& state() {
    return Environment::current().get<State>();
}

const char* actionOf(WeChatResponse::Kind kind) {
    switch (kind) {
        case WeChatResponse::Kind::Auth: return "oauth";
        case WeChatResponse::Kind::Share: return "share";
        case WeChatResponse::Kind::Pay: return "pay";
    }
    return "";
}

// One slot serves all three kinds, so a new request replaces one still pending, along with the
// kind awaited.
bool handOver(Pending request, WeChatResponse::Kind kind) {
    State& s = state();
    if (s.appId.empty() || !s.installed) return false;
    s.pending = std::move(request);
    s.awaiting = kind;
    return true;
}

// Clears only pending: awaiting has to outlast it, or handleOpenURL would turn away the very
// address built here.
HandBackUrl handBack(WeChatResponse::Kind kind) {
    HandBackUrl u;
    u.scheme = state().appId;
    u.action = actionOf(kind);
    state().pending = std::monostate{};
    return u;
}

}  // namespace

bool WeChatApi::registerApp(const std::string& appId) {
    if (appId.empty()) return false;
    // handleOpenURL compares the scheme with this id as stored, in lower case: "WXab1" is kept as
    // "wxab1".
    state().appId = text::toLower(appId);
    return true;
}

bool WeChatApi::isInstalled() { return state().installed; }

bool WeChatApi::sendAuthRequest(const WeChatAuthRequest& request) {
    return handOver(request, WeChatResponse::Kind::Auth);
}

bool WeChatApi::sendShareRequest(const WeChatShareRequest& request) {
    return handOver(request, WeChatResponse::Kind::Share);
}

bool WeChatApi::sendPayRequest(const WeChatPayRequest& request) {
    return handOver(request, WeChatResponse::Kind::Pay);
}

bool WeChatApi::handleOpenURL(const std::string& url, WeChatApiDelegate& delegate) {
    State& s = state();
    auto u = HandBackUrl::parse(url);
    if (!u || s.appId.empty() || u->scheme != s.appId || !s.awaiting) return false;
    const WeChatResponse::Kind kind = *s.awaiting;
    // An address for another kind is refused and leaves awaiting as it was, so the right answer
    // can still come.
    if (u->action != actionOf(kind)) return false;

    WeChatResponse r;
    r.kind = kind;
    // A missing errCode reads as 0, Success; approveAuth relies on this, as its address carries
    // only code and state.
    r.errCode = int(leadingInteger(u->value("errCode").value_or("0")));
    r.errStr = u->value("errStr").value_or("");
    if (kind == WeChatResponse::Kind::Auth) {
        r.code = u->value("code").value_or("");
        r.state = u->value("state").value_or("");
        // A success without a code is not an answer WeChat gives.
        if (r.errCode == WeChatErrorCode::Success && r.code.empty()) return false;
    }
    if (kind == WeChatResponse::Kind::Pay) r.returnKey = u->value("returnKey").value_or("");
    // Cleared before the call, so that the delegate may send a new request from inside it, and the
    // same address opened twice is answered once.
    s.awaiting.reset();
    delegate.weChatResponse(r);
    return true;
}

void WeChatApi::setInstalled(bool installed) { state().installed = installed; }
const std::string& WeChatApi::registeredAppId() { return state().appId; }

std::optional<WeChatAuthRequest> WeChatApi::pendingAuth() {
    if (auto* p = std::get_if<WeChatAuthRequest>(&state().pending)) return *p;
    return std::nullopt;
}

std::optional<WeChatShareRequest> WeChatApi::pendingShare() {
    if (auto* p = std::get_if<WeChatShareRequest>(&state().pending)) return *p;
    return std::nullopt;
}

std::optional<WeChatPayRequest> WeChatApi::pendingPay() {
    if (auto* p = std::get_if<WeChatPayRequest>(&state().pending)) return *p;
    return std::nullopt;
}

std::string WeChatApi::approveAuth(const std::string& code) {
    // This is a copy, so req->state outlives handBack, which empties pending.
    auto req = pendingAuth();
    if (!req) return {};
    HandBackUrl u = handBack(WeChatResponse::Kind::Auth);
    u.query = {{"code", code}, {"state", req->state}};
    return u.toString();
}

std::string WeChatApi::cancelAuth() {
    auto req = pendingAuth();
    if (!req) return {};
    HandBackUrl u = handBack(WeChatResponse::Kind::Auth);
    u.query = {{"errCode", std::to_string(WeChatErrorCode::UserCancel)}, {"state", req->state}};
    return u.toString();
}

std::string WeChatApi::finishShare(int errCode) {
    if (!pendingShare()) return {};
    HandBackUrl u = handBack(WeChatResponse::Kind::Share);
    u.query = {{"errCode", std::to_string(errCode)}};
    return u.toString();
}

std::string WeChatApi::finishPay(int errCode) {
    if (!pendingPay()) return {};
    HandBackUrl u = handBack(WeChatResponse::Kind::Pay);
    u.query = {{"errCode", std::to_string(errCode)}, {"returnKey", ""}};
    return u.toString();
}

void WeChatApi::reset() { state() = State(); }

}  // namespace kit
