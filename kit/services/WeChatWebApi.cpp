/*
 * Builds GET addresses from the configured base, a path and encoded parameters, sends them through
 * HttpClient and passes the reply's text to the caller's completion. The public methods choose the
 * path and parameters; get does the rest, and tolerates an empty completion.
 */
#include "kit/services/WeChatWebApi.h"

#include <utility>
#include <vector>

#include "kit/foundation/Log.h"
#include "kit/foundation/Settings.h"
#include "kit/foundation/Text.h"
#include "kit/net/HttpClient.h"

namespace kit {
namespace {

void get(const std::string& path, const std::vector<std::pair<std::string, std::string>>& query,
         WeChatWebApi::Completion completion) {
    // Both paths begin with a slash, so those at the base's end are dropped to avoid a double one.
    std::string url = Settings::string("wechat.api_base");
    while (!url.empty() && url.back() == '/') url.pop_back();
    url += path;
    // The first pair follows '?', later ones '&': {a, 1}, {b, 2} gives "?a=1&b=2". Only values are
    // encoded, so names have to be plain already.
    char sep = '?';
    for (const auto& [name, value] : query) {
        url += sep + name + "=" + text::urlEncode(value);
        sep = '&';
    }
    HttpRequest request;
    request.method = HttpRequest::Method::Get;
    request.url = std::move(url);
    HttpClient::send(std::move(request), [completion = std::move(completion)](const HttpResponse* response,
                                                                            const HttpError&) {
        if (!completion) return;
        if (!response) {
            completion(std::nullopt);
            return;
        }
        completion(response->body);
    });
}

}  // namespace

void WeChatWebApi::requestAccessToken(const std::string& appId, const std::string& code, Completion completion) {
    const std::string secret = Settings::string("wechat.app_secret");
    // The address carries the secret; nothing may print it.
    if (!secret.empty()) log::registerSecret(secret);
    get("/sns/oauth2/access_token",
        {{"appid", appId}, {"secret", secret}, {"code", code}, {"grant_type", "authorization_code"}},
        std::move(completion));
}

void WeChatWebApi::requestUserInfo(const std::string& accessToken, const std::string& openId,
                                   Completion completion) {
    get("/sns/userinfo", {{"access_token", accessToken}, {"openid", openId}}, std::move(completion));
}

}  // namespace kit
