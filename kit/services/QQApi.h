#pragma once
// QQ's app interface.  An authorisation object, made with the app's QQ id
// and a delegate, sends the user to the QQ app for consent; QQ returns by
// opening the app's scheme ("tencent" + app id), which handleOpenURL reads;
// the object then carries the user's open id and can ask for the profile.
// The QQ side (the user agreeing or cancelling, the profile it serves) is
// driven by tests and the demo.  Delegate calls run on the main loop, except
// the login result, which comes from handleOpenURL itself.

#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/Value.h"

namespace kit {

class QQApiDelegate {
public:
    virtual ~QQApiDelegate() = default;
    virtual void qqDidLogin() {}
    virtual void qqDidNotLogin(bool cancelled) { (void)cancelled; }
    virtual void qqDidNotNetwork() {}
    // The user information reply as QQ's JSON ("ret", "nickname", "gender", ...).
    virtual void qqUserInfoResponse(const Value& json) { (void)json; }
};

class QQApi : public std::enable_shared_from_this<QQApi> {
public:
    static std::shared_ptr<QQApi> create(const std::string& appId, std::weak_ptr<QQApiDelegate> delegate);

    static bool isInstalled();
    static bool supportsSingleSignOn();
    // Hands the authorisation to the QQ app (never to a browser here); false
    // when QQ cannot take it.
    bool authorize(const std::vector<std::string>& permissions);
    const std::string& openId() const { return openId_; }
    const std::string& accessToken() const { return accessToken_; }
    const std::string& appId() const { return appId_; }
    // Asks QQ for the signed-in user's profile; false before a login.
    bool getUserInfo();
    // Reads QQ's hand-back for the authorisation waiting on it.
    static bool handleOpenURL(const std::string& url);

    // --- the QQ side (tests, demo) ---
    static void setInstalled(bool installed);
    static void setNetworkReachable(bool reachable);
    // The permissions of the authorisation QQ is showing (empty when none).
    static std::vector<std::string> pendingPermissions();
    // End the pending authorisation; each returns the hand-back address, or
    // "" when none is pending.
    static std::string approveAuthorization(const std::string& openId);
    static std::string cancelAuthorization();
    // The profile QQ serves for an open id.
    static void setUserProfile(const std::string& openId, Value profile);
    static void reset();

private:
    QQApi() = default;
    void finishLogin(bool ok, bool cancelled, const std::string& openId, const std::string& token);

    std::string appId_;
    std::weak_ptr<QQApiDelegate> delegate_;
    std::string openId_;
    std::string accessToken_;
};

}  // namespace kit
