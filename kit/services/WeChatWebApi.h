#pragma once
// WeChat's public web interface over HTTP: exchanging a login authorisation
// code for an access token, and reading the user's profile with it.  The
// host comes from the settings ("wechat.api_base"), as does the app secret
// ("wechat.app_secret"), which never appears in code or logs.
//
// Each completion runs on the main loop with the reply's text, whatever its
// HTTP status (WeChat answers errors as JSON too), or nothing when no reply
// came at all.

#include <functional>
#include <optional>
#include <string>

namespace kit {

class WeChatWebApi {
public:
    using Completion = std::function<void(const std::optional<std::string>& replyText)>;

    // GET /sns/oauth2/access_token?appid=..&secret=..&code=..&grant_type=authorization_code
    static void requestAccessToken(const std::string& appId, const std::string& code, Completion completion);
    // GET /sns/userinfo?access_token=..&openid=..
    static void requestUserInfo(const std::string& accessToken, const std::string& openId,
                                Completion completion);
};

}  // namespace kit
