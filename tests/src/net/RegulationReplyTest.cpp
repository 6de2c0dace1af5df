// What the order operation makes of replies it cannot use.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "kit/foundation/Gzip.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Settings.h"
#include "kit/testing/RealWait.h"
#include "kit/ui/ProgressHUD.h"
#include "src/net/RegulationRequest.h"
#include "src/net/TransportSupport.h"
#include "tests/src/support/ClientTest.h"

namespace client {
namespace regulation_reply_test {

// One reply body and whether it may reach the success block. The name is printed when a check
// fails, since all the cases run inside a single test.
struct ReplyCase {
    const char* name;
    std::string body;
    bool usable;
};

class RegulationReplyTest : public testsupport::ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        kit::Value settings = kit::Settings::all();
        // Changes one key in a copy of the whole settings and writes the copy back, so the other
        // settings stay as the base SetUp left them. Without this the operation would not reach
        // the route added in the test.
        settings["violation"]["host"] = backend().hostAndPort();
        kit::Settings::set(std::move(settings));
    }
};

TEST_F(RegulationReplyTest, OnlyADictionaryReachesSuccessEverythingElseFails) {
    // The gzip row holds good JSON once unpacked, but this operation reads the bytes as they come,
    // so it counts as no JSON. "[]", "0" and "null" do parse and are turned down for not being
    // dictionaries.
    const ReplyCase cases[] = {
        {"dictionary", R"({"err_code":0,"result":{"status":0,"reason":"已缴"}})", true},
        {"gzip", kit::gzip::compress(R"({"err_code":0})").value_or(""), false},
        {"not json", "Bad Gateway", false},
        {"empty", "", false},
        {"array", "[]", false},
        {"number", "0", false},
        {"null", "null", false},
    };
    for (const ReplyCase& c : cases) {
        backend().addRoute("POST", "/violation/submit_order", [body = c.body](backend::RouteCall&) {
            backend::HttpReply reply;
            reply.contentType = "application/json";
            reply.body = body;
            return reply;
        });
        // The spinner is put up first so that Hidden at the end shows the operation took it down,
        // on success and on failure alike.
        kit::ProgressHUD::showWithStatus("加载中");
        std::optional<kit::Value> reply;
        std::optional<kit::HttpError> error;
        RegulationRequest::submitOrderWithUid(
            "501", "粤B12345", "1", "张三", "13800138000", [&](kit::Value r, kit::Value) { reply = std::move(r); },
            [&](const kit::HttpError& e) { error = e; });
        ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return reply || error; }, kit::testing::kRealWait)) << c.name;
        kit::RunLoop::main().advance(0);  // nothing else was handed back
        // Both blocks are checked for each case, so a reply that reached the two of them would
        // fail here.
        EXPECT_EQ(reply.has_value(), c.usable) << c.name;
        EXPECT_EQ(error.has_value(), !c.usable) << c.name;
        if (error) {
            EXPECT_EQ(error->description, transport::kNotJson) << c.name;
        }
        EXPECT_EQ(kit::ProgressHUD::kind(), kit::ProgressHUD::Kind::Hidden) << c.name;
    }
}

}  // namespace regulation_reply_test
}  // namespace client
