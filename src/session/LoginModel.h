#pragma once
// Signs a user in with a WeChat or QQ account: asks the outside app for the
// user's consent, takes the account's open id, nickname, sex and head
// picture from it and sends them to the account service's registration in
// its outside-account form, whose reply carries the user's record.  The
// record is stored, the sign-in announced and the delegate told.

#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/Value.h"
#include "kit/services/QQApi.h"
#include "src/session/LoginDelegate.h"

namespace client {

class LoginModel : public kit::QQApiDelegate, public std::enable_shared_from_this<LoginModel> {
public:
    // A new one for every QQ sign-in.
    std::shared_ptr<kit::QQApi> tencentOAuth;
    std::vector<std::string> permissions;
    std::weak_ptr<LoginDelegate> delegate;

    void qqLogin();
    void wechatLogin();
    // The outside-account registration both flows end in; the union id may be empty.
    void registerWithID(const std::string& openId, const std::string& nickName, int sex, const std::string& head,
                        const std::string& unionid);

    // QQ's answers.
    void qqDidLogin() override;
    void qqDidNotLogin(bool cancelled) override;
    void qqDidNotNetwork() override;
    void qqUserInfoResponse(const kit::Value& json) override;

    // WeChat's user information, once the application has exchanged the code.
    void wechatUserInfo(const kit::Value& info);

private:
    void tellFailure();
};

}  // namespace client
