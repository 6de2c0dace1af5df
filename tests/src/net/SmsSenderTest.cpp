// The SMS gateway sender against a stand-in gateway route.

#include <gtest/gtest.h>

#include <memory>

#include "kit/foundation/Log.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Settings.h"
#include "kit/foundation/Text.h"
#include "kit/net/HttpClient.h"
#include "kit/testing/RealWait.h"
#include "src/net/MessageRequest.h"
#include "tests/src/support/ClientTest.h"

namespace client {
namespace {

using kit::Value;

class SmsSenderTest : public testsupport::ClientTest {
protected:
    // Points the gateway host at the test's back end, so that the route added by answer() receives
    // the message. The account values are left as the settings have them, and the tests compare
    // against those.
    void SetUp() override {
        ClientTest::SetUp();
        Value settings = kit::Settings::all();
        settings["sms"]["host"] = backend().hostAndPort();
        kit::Settings::set(std::move(settings));
    }

    // Call this before send(), which relies on the route both for the recorded call and for the
    // answer that ends its wait.
    void answer(const std::string& xml) {
        backend().addRoute("GET", "/sms.aspx", [xml](backend::RouteCall&) {
            backend::HttpReply r = backend::HttpReply::text(xml);
            r.contentType = "text/xml; charset=utf-8";
            return r;
        });
    }

    // Sends and waits until the answer has been read.
    backend::HttpCall send(const std::shared_ptr<MessageRequest>& sender, const std::string& phone) {
        backend().clearRequests();
        // Without this a second send in the same test would find the closing log line of the first
        // one and stop waiting at once.
        kit::log::clearCaptured();
        sender->sendUserMessage(phone);
        auto call = backend().waitForRouteCall([](const backend::HttpCall& c) { return c.path == "/sms.aspx"; });
        kit::RunLoop::main().runUntil(
            [] {
                // The sender takes no blocks, so its log is what tells that the answer was read:
                // the wait ends when the closing line is the last one logged.
                auto logs = kit::log::captured();
                return !logs.empty() && logs.back() == "解析结束！";
            },
            kit::testing::kRealWait);
        // When no call arrived this gives an empty one, and the checks on its path or query then
        // fail in the test.
        return call.value_or(backend::HttpCall{});
    }
};

constexpr const char* kSentAnswer =
    "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<returnsms>\n <returnstatus>Success</returnstatus>\n"
    " <message>操作成功</message>\n <remainpoint>42</remainpoint>\n</returnsms>\n";

TEST_F(SmsSenderTest, SendsTheCodeWithTheAccountOfTheSettingsAndReadsTheResult) {
    answer(kSentAnswer);
    auto sender = std::make_shared<MessageRequest>();
    backend::HttpCall call = send(sender, "13800138000");
    ASSERT_EQ(call.path, "/sms.aspx");
    // Collected in the order received, so the comparison fixes the order of the keys as well as
    // their names.
    std::vector<std::string> keys;
    for (const auto& [k, v] : call.query) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"action", "userid", "account", "password", "mobile", "content"}));
    EXPECT_EQ(call.queryValue("action"), "send");
    EXPECT_EQ(call.queryValue("userid"), kit::Settings::string("sms.userid"));
    EXPECT_EQ(call.queryValue("account"), "torvane");
    EXPECT_EQ(call.queryValue("password"), kit::Settings::string("sms.password"));
    EXPECT_EQ(call.queryValue("mobile"), "13800138000");
    EXPECT_GE(sender->code, 1000);
    EXPECT_LE(sender->code, 9999);
    // The text must carry the same code that the sender keeps, since that is the one the user's
    // input can be compared with.
    EXPECT_EQ(call.queryValue("content"), kit::text::format("验证码为%d请拿好！【Torvane】", int(sender->code)));
    EXPECT_EQ(sender->message, "操作成功");

    // The second call makes a new code and keeps it.
    const auto firstCode = sender->code;
    // Goes through the same sender object, so its code is replaced and the text must follow the
    // new value.
    call = send(sender, "13800138000");
    EXPECT_EQ(call.queryValue("content"), kit::text::format("验证码为%d请拿好！【Torvane】", int(sender->code)));
    EXPECT_NE(sender->code, firstCode);
}

TEST_F(SmsSenderTest, APhoneNumberCannotAddKeysToTheGatewaysQuery) {
    answer(kSentAnswer);
    auto sender = std::make_shared<MessageRequest>();
    backend::HttpCall call = send(sender, "138&password=x&mobile=1");
    EXPECT_EQ(call.queryValue("mobile"), "138&password=x&mobile=1");
    EXPECT_EQ(call.queryValue("password"), kit::Settings::string("sms.password"));
    // Sent unescaped, the "&" signs would split the phone number into extra password and mobile
    // keys, giving eight entries in place of six.
    EXPECT_EQ(call.query.size(), 6u);
}

TEST_F(SmsSenderTest, GatewayRefusalIsKeptAndNothingSecretIsLogged) {
    // The blanks around the message are there on purpose: the sender is expected to keep it
    // trimmed.
    answer("<returnsms><returnstatus>Faild</returnstatus><message>  密码错误 </message></returnsms>");
    auto sender = std::make_shared<MessageRequest>();
    send(sender, "13800138000");
    EXPECT_EQ(sender->message, "密码错误");
    auto logs = kit::log::captured();
    // Shows that the answer was parsed and logged, so the search below does not run over an empty
    // log.
    EXPECT_NE(std::find(logs.begin(), logs.end(), "标机:message"), logs.end());
    for (const auto& line : logs) {
        EXPECT_EQ(line.find(kit::Settings::string("sms.password")), std::string::npos) << line;
        EXPECT_EQ(line.find("13800138000"), std::string::npos) << line;
    }
}

TEST_F(SmsSenderTest, ATransportFailureIsSilentAndKeepsTheCode) {
    auto sender = std::make_shared<MessageRequest>();
    // Stopped before sending, so the request finds nobody listening.
    backend().stop();
    kit::log::clearCaptured();
    sender->sendUserMessage("13800138000");
    // Read as soon as the call returns, before the run loop has handled the failure. The
    // comparison below then shows that the failure leaves the code alone.
    const auto code = sender->code;
    // With no answer there is no closing log line to wait for, so the count of open requests tells
    // when the attempt is over.
    ASSERT_TRUE(kit::RunLoop::main().runUntil([] { return kit::HttpClient::inFlight() == 0; },
                                              kit::testing::kRealWait));
    EXPECT_EQ(sender->code, code);
    EXPECT_EQ(sender->message, "");
    EXPECT_TRUE(kit::log::captured().empty());
}

}  // namespace
}  // namespace client
