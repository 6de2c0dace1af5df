#pragma once
// WeChat's app interface: the app registers its id, hands requests (login
// authorisation, sharing, payment) to the WeChat app, and gets the result
// back when WeChat opens the app's URL scheme (the app id) with a hand-back
// address.  The WeChat app's side (the user agreeing or cancelling) is
// driven by tests and the demo; it answers with the address the platform
// then opens.

#include <optional>
#include <string>

#include "kit/services/WeChatRequest.h"

namespace kit {

class WeChatApi {
public:
    static bool registerApp(const std::string& appId);
    static bool isInstalled();
    // False (and nothing handed over) when WeChat is missing or the app is
    // not registered.
    static bool sendAuthRequest(const WeChatAuthRequest& request);
    static bool sendShareRequest(const WeChatShareRequest& request);
    static bool sendPayRequest(const WeChatPayRequest& request);
    // Reads a hand-back address for this app and calls the delegate with the
    // response.  False for addresses that are not WeChat's answer to a
    // request this app is waiting on.
    static bool handleOpenURL(const std::string& url, WeChatApiDelegate& delegate);

    // --- the WeChat app's side (tests, demo) ---
    static void setInstalled(bool installed);
    static const std::string& registeredAppId();
    // The request WeChat is showing the user, if any.
    static std::optional<WeChatAuthRequest> pendingAuth();
    static std::optional<WeChatShareRequest> pendingShare();
    static std::optional<WeChatPayRequest> pendingPay();
    // End the pending request; each returns the hand-back address, or ""
    // when no request of that kind is pending.
    static std::string approveAuth(const std::string& code);
    static std::string cancelAuth();
    static std::string finishShare(int errCode = WeChatErrorCode::Success);
    static std::string finishPay(int errCode);
    static void reset();
};

}  // namespace kit
