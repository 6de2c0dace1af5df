// The traffic-violation transport against the stand-in violation service.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>

#include "kit/foundation/Digest.h"
#include "kit/foundation/Gzip.h"
#include "kit/foundation/Json.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Settings.h"
#include "kit/net/HttpClient.h"
#include "kit/testing/RealWait.h"
#include "kit/ui/ProgressHUD.h"
#include "src/net/CommonProtocol.h"
#include "src/net/RegulationRequest.h"
#include "src/net/TransportSupport.h"
#include "tests/src/support/ClientTest.h"

namespace client {
namespace {

using kit::Value;

class ViolationTransportTest : public testsupport::ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        // The settings are taken whole, changed in one place and stored whole, so the entries
        // beside host, such as violation.salt, keep their values.
        Value settings = kit::Settings::all();
        settings["violation"]["host"] = backend().hostAndPort();
        kit::Settings::set(std::move(settings));
    }

    // The optionals tell a block that was never called from one called with a null Value. errCode
    // has no such mark and means something only when reply is set.
    struct Outcome {
        std::optional<Value> reply;
        Value errCode;
        std::optional<kit::HttpError> error;
    };

    // Starts one request and runs the main loop until either block has filled the outcome. If
    // neither is called within kRealWait, reply and error both come back empty, and the caller's
    // own assertion on one of them fails.
    Outcome request(const Value& data, const Value& extra, const std::string& connector) {
        Outcome out;
        CommonProtocol::requestWithfinalData(
            Effect::Changes, data, extra, connector,
            [&](Value reply, Value errCode) {
                out.reply = std::move(reply);
                out.errCode = std::move(errCode);
            },
            [&](const kit::HttpError& e) { out.error = e; });
        kit::RunLoop::main().runUntil([&] { return out.reply || out.error; }, kit::testing::kRealWait);
        return out;
    }

    backend::HttpCall lastCall() {
        auto calls = backend().routeCalls();
        // With no calls recorded an empty HttpCall is returned, so a test fails on a comparison
        // instead of calling back() on an empty list.
        return calls.empty() ? backend::HttpCall{} : calls.back();
    }

    static std::string salt() { return kit::Settings::string("violation.salt"); }
};

TEST_F(ViolationTransportTest, OrderIsSignedWithTheSaltInFrontAndAccepted) {
    // The HUD is put up first, so finding it Hidden at the end shows that the reply took it down.
    kit::ProgressHUD::showWithStatus("加载中");
    Outcome out;
    RegulationRequest::submitOrderWithUid(
        "10086", "粤B12345", 3, "张三", "13800138000",
        [&](Value reply, Value errCode) {
            out.reply = std::move(reply);
            out.errCode = std::move(errCode);
        },
        [&](const kit::HttpError& e) { out.error = e; });
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return out.reply || out.error; }, kit::testing::kRealWait));
    ASSERT_TRUE(out.reply.has_value()) << (out.error ? out.error->description : "");
    EXPECT_EQ(out.errCode, Value(0));
    EXPECT_TRUE((*out.reply)["result"]["wx_req_data"].isString());
    EXPECT_EQ(kit::ProgressHUD::kind(), kit::ProgressHUD::Kind::Hidden);

    backend::HttpCall call = lastCall();
    EXPECT_EQ(call.path, "/violation/submit_order");
    std::vector<std::string> names;
    for (const auto& [k, v] : call.form) names.push_back(k);
    // The whole list is compared, so an added field, ext for example, fails here as surely as a
    // missing one.
    EXPECT_EQ(names, (std::vector<std::string>{"c_ver", "cname", "ctype", "data", "sign"}));
    EXPECT_EQ(call.formValue("ctype"), "1");
    // The digest covers the salt followed by the data text exactly as received. Serialising the
    // parsed JSON again could change spacing or key order, and with them the digest.
    EXPECT_EQ(call.formValue("sign"), kit::digest::md5Hex(salt() + call.formValue("data")));
    auto data = kit::json::parse(call.formValue("data"));
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(*data, (Value{{"uid", "10086"}, {"car_no", "粤B12345"}, {"idx", 3}, {"contact_name", "张三"},
                            {"contact_tel", "13800138000"}}));
}

TEST_F(ViolationTransportTest, ExtraGoesOutAsExtOnlyWhenItHasAKeyAndIsNotSigned) {
    const Value data{{"uid", "1"}, {"car_no", "A"}, {"idx", "0"}, {"contact_name", "n"}, {"contact_tel", "t"}};
    // A null extra and an empty dictionary must give the same result: a request with no ext text.
    for (const Value& extra : {Value(), Value::dict()}) {
        ASSERT_TRUE(request(data, extra, "submit_order").reply.has_value());
        EXPECT_FALSE(lastCall().formValue("ext").size());
    }
    const std::string plainSign = lastCall().formValue("sign");
    Outcome out = request(data, Value{{"from", "page"}}, "submit_order");
    ASSERT_TRUE(out.reply.has_value());
    EXPECT_EQ(out.errCode, Value(0));
    EXPECT_EQ(kit::json::parse(lastCall().formValue("ext")), std::optional<Value>(Value{{"from", "page"}}));
    // Both requests carry the same data, so an equal signature shows that ext takes no part in it.
    EXPECT_EQ(lastCall().formValue("sign"), plainSign);
}

TEST_F(ViolationTransportTest, RefusedOrderShowsTheFailureTextAndStillCallsSuccess) {
    Value settings = kit::Settings::all();
    settings["violation"]["salt"] = "0000000000000000";  // not the service's
    kit::Settings::set(std::move(settings));
    Outcome out = request(Value{{"uid", "1"}}, Value(), "submit_order");
    ASSERT_TRUE(out.reply.has_value());
    // The refusal is a well-formed reply, so it reaches the success block with a non-zero code and
    // leaves error unset.
    EXPECT_NE(out.errCode.intValue(), 0);
    EXPECT_EQ((*out.reply)["err_msg"], Value("sign error"));
    // Exactly one HUD entry is expected, the general failure text. The service's own "sign error"
    // reaches the caller but not the screen.
    EXPECT_EQ(kit::ProgressHUD::history(), std::vector<std::string>{"error:失败，请稍候重试"});
}

TEST_F(ViolationTransportTest, CompressedReplyIsDroppedAfterTheHudIsDismissedAndTheCallerHears) {
    backend().addRoute("POST", "/violation/zipped", [](backend::RouteCall&) {
        backend::HttpReply r;
        r.contentType = "application/octet-stream";
        // The packed text is valid JSON with err_code 0, so the error comes from the body arriving
        // compressed and not from its content.
        r.body = kit::gzip::compress(R"({"err_code": 0})").value_or("");
        return r;
    });
    kit::ProgressHUD::showWithStatus("加载中");
    Outcome out = request(Value{{"uid", "1"}}, Value(), "zipped");
    EXPECT_FALSE(out.reply.has_value());
    ASSERT_TRUE(out.error.has_value());
    EXPECT_EQ(out.error->kind, kit::HttpError::Kind::Other);
    EXPECT_EQ(out.error->description, transport::kNotJson);
    EXPECT_EQ(kit::ProgressHUD::kind(), kit::ProgressHUD::Kind::Hidden);
}

// A loopback port that accepts connections (into the kernel's backlog) and
// never answers.
class SilentListener {
public:
    // The zeroed address leaves the port at 0, which makes bind choose a free one; getsockname
    // then reads it back. If a step fails, port_ stays 0, which the test checks before use.
    SilentListener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(fd_, 4) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
            return;
        }
        port_ = ntohs(addr.sin_port);
    }
    ~SilentListener() {
        if (fd_ >= 0) ::close(fd_);
    }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

TEST_F(ViolationTransportTest, TimeOutShowsRequestTimedOut) {
    SilentListener silent;
    ASSERT_GT(silent.port(), 0);
    Value settings = kit::Settings::all();
    settings["violation"]["host"] = "127.0.0.1:" + std::to_string(silent.port());
    kit::Settings::set(std::move(settings));

    std::optional<kit::HttpError> error;
    // Called directly because request() would run the loop itself until the outcome, leaving no
    // moment to check that nothing has happened yet.
    CommonProtocol::requestWithfinalData(
        Effect::Changes, Value{{"uid", "1"}}, Value(), "submit_order", [](Value, Value) { FAIL(); },
        [&](const kit::HttpError& e) { error = e; });
    // No error may have come after 14.9 seconds. Another 0.2 brings the total to 15.1, past the
    // limit, and only then is the error waited for.
    kit::RunLoop::main().advance(14.9);
    EXPECT_FALSE(error.has_value());
    kit::RunLoop::main().advance(0.2);
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return error.has_value(); }, kit::testing::kRealWait));
    EXPECT_TRUE(error->isTimeout()) << error->description;
    EXPECT_EQ(kit::ProgressHUD::history(), std::vector<std::string>{"error:请求超时"});
    kit::HttpClient::cancelAll();
}

}  // namespace
}  // namespace client
