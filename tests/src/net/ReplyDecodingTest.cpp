// Replies nested deeper than the reader takes reach the failure block as
// unreadable; the client keeps running.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "kit/foundation/Gzip.h"
#include "kit/foundation/Json.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/RunLoop.h"
#include "kit/testing/RealWait.h"
#include "src/net/CommonUtils.h"
#include "src/net/TransportSupport.h"
#include "tests/src/support/ClientTest.h"

namespace client {
namespace {

using kit::Value;

class ReplyDecodingTest : public testsupport::ClientTest {
protected:
    // Every request to the service gets these bytes, gzip-compressed, as its reply.
    void answerWith(const std::string& text) {
        // The reader sees the text only after unpacking it, so the nesting limit is tested behind
        // the gzip step and not in place of it.
        const std::string body = *kit::gzip::compress(text);
        backend().addRoute("POST", "/" + backend().prefixOf(kService) + "/common", [body](backend::RouteCall&) {
            backend::HttpReply reply;
            reply.contentType = "application/octet-stream";
            reply.body = body;
            return reply;
        });
    }

    // Used both for the route's prefix and for the call below. The two must name the same service,
    // or the request would miss the route.
    static constexpr int kService = 2;
};

// Gives depth opening brackets and as many closing ones: arrays(3) is "[[[]]]".
std::string arrays(int depth) { return std::string(std::size_t(depth), '[') + std::string(std::size_t(depth), ']'); }

TEST_F(ReplyDecodingTest, NestingDecidesBetweenTheSuccessAndTheFailureBlock) {
    // The outer dictionary is one level, so arrays(kMaxDepth - 1) makes kMaxDepth levels in all
    // and still decodes, while arrays(kMaxDepth) makes one more and fails. The last row is 20000
    // levels deep, to show that such a reply ends in the failure block and not in a crash.
    const struct {
        std::string text;
        bool decodes;
    } rows[] = {
        // Two levels for the reply and "deep" itself, the rest inside.
        {R"({"result":{"status":1},"deep":)" + arrays(kit::json::kMaxDepth - 1) + "}", true},
        {R"({"result":{"status":1},"deep":)" + arrays(kit::json::kMaxDepth) + "}", false},
        {arrays(20000), false},
    };
    for (const auto& row : rows) {
        // Only the start of the text goes into the trace, because the last row is 40000 characters
        // long.
        SCOPED_TRACE(row.text.substr(0, 40));
        answerWith(row.text);
        // Cleared for each row, so that the log line looked for below can only come from this
        // row's reply.
        kit::log::clearCaptured();
        std::optional<Value> reply;
        std::optional<kit::HttpError> error;
        CommonUtils::postWithUrlFunid(
            Effect::Reads, 7, 0, 1, Value{{"a", 1}}, kService, [&](Value r, Value) { reply = std::move(r); },
            [&](const kit::HttpError& e) { error = e; });
        // The result is not checked here: if the wait runs out, the ASSERT in either branch below
        // fails.
        kit::RunLoop::main().runUntil([&] { return reply.has_value() || error.has_value(); }, kit::testing::kRealWait);

        auto logs = kit::log::captured();
        const bool loggedUnreadable = std::find(logs.begin(), logs.end(), "数据解析失败!") != logs.end();
        if (row.decodes) {
            ASSERT_TRUE(reply.has_value());
            EXPECT_FALSE(error.has_value());
            EXPECT_EQ((*reply)["result"]["status"].intValue(), 1);
            EXPECT_TRUE((*reply)["deep"].isArray());
            EXPECT_FALSE(loggedUnreadable);
        } else {
            ASSERT_TRUE(error.has_value());
            EXPECT_FALSE(reply.has_value());
            EXPECT_EQ(error->description, transport::kNotJson);
            EXPECT_TRUE(loggedUnreadable);
        }
    }
}

}  // namespace
}  // namespace client
