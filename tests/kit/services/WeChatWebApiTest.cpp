// WeChat's web interface over real HTTP against the stand-in: the code is
// exchanged for a token, the token reads the profile, and the service
// refuses a wrong secret and a reused code.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "kit/foundation/Json.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Settings.h"
#include "kit/services/WeChatWebApi.h"
#include "kit/testing/RealWait.h"
#include "tests/kit/services/ServicesTest.h"

namespace {

using kit::Value;
using kit::WeChatWebApi;

// Makes the callback interface read like plain calls: each helper starts a request, runs the main
// loop until the answer is there and returns the parsed reply. A test can then use one reply as
// input to the next call.
class WeChatWebApiTest : public kit::testsupport::ServicesHttpTest {
protected:
    // The reply of one call, parsed; null when no reply (or no JSON) came.
    template <typename Start>
    Value call(Start start) {
        bool done = false;
        Value reply;
        start([&](const std::optional<std::string>& text) {
            done = true;
            // A missing reply and text that is not JSON both leave a null Value, so a check on a
            // field of it fails instead of the parse.
            if (text) reply = kit::json::parse(*text).value_or(Value());
        });
        // The callback comes through the main loop, so the loop has to run here; kRealWait bounds
        // the wait, as the replies travel over real HTTP.
        EXPECT_TRUE(kit::RunLoop::main().runUntil([&] { return done; }, kit::testing::kRealWait));
        return reply;
    }
    Value exchange(const std::string& appId, const std::string& code) {
        return call([&](auto done) { WeChatWebApi::requestAccessToken(appId, code, done); });
    }
    Value userInfo(const std::string& token, const std::string& openId) {
        return call([&](auto done) { WeChatWebApi::requestUserInfo(token, openId, done); });
    }
};

TEST_F(WeChatWebApiTest, ACodeBuysATokenThatReadsTheUsersProfile) {
    Value token = exchange(kAppId, "021Xa3Ga1kPq2A0b");
    ASSERT_TRUE(token["access_token"].isString()) << token.description();
    ASSERT_TRUE(token["openid"].isString());
    EXPECT_FALSE(token.has("errcode"));

    Value profile = userInfo(token["access_token"].str(), token["openid"].str());
    EXPECT_EQ(profile["openid"], token["openid"]);
    for (const char* key : {"nickname", "sex", "headimgurl", "unionid"}) EXPECT_TRUE(profile.has(key)) << key;

    // The front entry is the first request of this test, the token exchange; the profile request
    // came after it.
    auto call = backend().routeCalls().front();
    EXPECT_EQ(call.path, "/sns/oauth2/access_token");
    EXPECT_EQ(call.queryValue("grant_type"), "authorization_code");
    EXPECT_EQ(call.queryValue("code"), "021Xa3Ga1kPq2A0b");
    // The secret goes out with the exchange but must not show up in any captured log line.
    for (const std::string& line : kit::log::captured()) EXPECT_EQ(line.find(kAppSecret), std::string::npos);
}

TEST_F(WeChatWebApiTest, TheServiceRefusesWhatTheRealOneRefuses) {
    // A secret the deployment does not hold.
    kit::Value settings = kit::Settings::all();
    // Changes what the client sends. The server was constructed with kAppSecret in SetUp, so the
    // two now disagree.
    settings["wechat"]["app_secret"] = "00000000000000000000000000000000";
    kit::Settings::set(settings);
    EXPECT_EQ(exchange(kAppId, "code-a")["errcode"].intValue(), 40125);
    // The right secret has to be back before the calls below, so that each is refused for its own
    // reason and code-c succeeds.
    settings["wechat"]["app_secret"] = kAppSecret;
    kit::Settings::set(settings);

    EXPECT_EQ(exchange("wx0000000000000000", "code-b")["errcode"].intValue(), 40013);
    Value first = exchange(kAppId, "code-c");
    EXPECT_TRUE(first.has("access_token"));
    EXPECT_EQ(exchange(kAppId, "code-c")["errcode"].intValue(), 40163);  // each code once
    EXPECT_EQ(userInfo("made-up-token", first["openid"].str())["errcode"].intValue(), 40014);
    // The token is genuine here but the open id is another user's, which gives a different code
    // from the made-up token above.
    EXPECT_EQ(userInfo(first["access_token"].str(), "o-someone-else")["errcode"].intValue(), 40003);
}

TEST_F(WeChatWebApiTest, NoReplyAtAllGivesNothing) {
    // Stopped before the request, so no server answers. TearDown calls stop() on it again.
    backend().stop();
    bool done = false;
    // Starts out holding a value, so an empty result at the end proves that the callback passed
    // none.
    std::optional<std::string> got = "unset";
    WeChatWebApi::requestAccessToken(kAppId, "code-d", [&](const std::optional<std::string>& text) {
        done = true;
        got = text;
    });
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return done; }, kit::testing::kRealWait));
    EXPECT_FALSE(got);
}

}  // namespace
