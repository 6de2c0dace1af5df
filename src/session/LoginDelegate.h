#pragma once
// Told how a WeChat or QQ sign-in run by a LoginModel ended.

namespace client {

class LoginDelegate {
public:
    virtual ~LoginDelegate() = default;
    virtual void loginSuccess() {}
    virtual void loginFailure() {}
};

}  // namespace client
