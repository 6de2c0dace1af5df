// The push client as the app meets it: started with credentials, it gets a
// client id; payloads the service sends reach the delegate on the loop.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/RunLoop.h"
#include "kit/services/PushClient.h"
#include "tests/kit/services/ServicesTest.h"

namespace {

using kit::PushClient;

// Keeps what the client reports in the order it arrives, so a test can compare counts before and
// after a loop turn. Of a payload it stores the text, the offline flag and the app id and drops
// the second and third arguments.
struct Recorder : kit::PushClientDelegate {
    std::vector<std::string> clientIds;
    std::vector<std::string> errors;
    struct Received {
        std::string payload;
        bool offline;
        std::string appId;
    };
    std::vector<Received> payloads;
    void pushClientRegistered(const std::string& id) override { clientIds.push_back(id); }
    void pushClientFailed(const std::string& d) override { errors.push_back(d); }
    void pushPayloadReceived(const std::string& payload, const std::string&, const std::string&, bool offline,
                             const std::string& appId) override {
        payloads.push_back({payload, offline, appId});
    }
};

class PushClientTest : public kit::testsupport::ServicesTest {
protected:
    // A shared_ptr because start() takes one, and because the last test has to give the delegate
    // up while the client is still started.
    std::shared_ptr<Recorder> app = std::make_shared<Recorder>();
    PushClient& push = PushClient::shared();
    void turn() { kit::RunLoop::main().runOnce(0); }
};

TEST_F(PushClientTest, StartRegistersAClientIdOnTheLoop) {
    push.start("Xk3Pq8Lm2Vn7Rt5Wz9Bc4", "Hd6Jf1Gs8Ka3Ly7Mu2Np5Q", "Tc8Az0Av1Wd8Zc3Jb3Ud8K", app);
    // start() must return before the delegate hears anything, so the id list stays empty until the
    // first turn.
    EXPECT_TRUE(app->clientIds.empty());
    turn();
    ASSERT_EQ(app->clientIds.size(), 1u);
    EXPECT_EQ(app->clientIds[0].size(), 32u);
    // npos means no character outside the lowercase hex digits was found; with the length check
    // above, the id is 32 such digits.
    EXPECT_EQ(app->clientIds[0].find_first_not_of("0123456789abcdef"), std::string::npos) << app->clientIds[0];
    EXPECT_EQ(app->clientIds[0], push.clientId());
    EXPECT_TRUE(push.setTags({"iOS"}));
    EXPECT_EQ(push.tags(), std::vector<std::string>{"iOS"});
}

TEST_F(PushClientTest, PayloadsReachTheDelegateOnTheLoopWithTheirOfflineFlag) {
    // Handed over before start() has named a delegate, so it has to be kept and come out in the
    // first turn after start().
    push.deliverPayload(R"({"type":6,"title":"kept while away"})", true);
    push.start("Xk3Pq8Lm2Vn7Rt5Wz9Bc4", "Hd6Jf1Gs8Ka3Ly7Mu2Np5Q", "Tc8Az0Av1Wd8Zc3Jb3Ud8K", app);
    turn();
    push.deliverPayload(R"({"type":"10","content":"新消息"})", false);
    ASSERT_EQ(app->payloads.size(), 1u);  // the live one waits for the loop
    turn();
    ASSERT_EQ(app->payloads.size(), 2u);
    EXPECT_EQ(app->payloads[0].payload, R"({"type":6,"title":"kept while away"})");
    EXPECT_TRUE(app->payloads[0].offline);
    EXPECT_EQ(app->payloads[1].payload, R"({"type":"10","content":"新消息"})");
    EXPECT_FALSE(app->payloads[1].offline);
    EXPECT_EQ(app->payloads[1].appId, "Xk3Pq8Lm2Vn7Rt5Wz9Bc4");
}

TEST_F(PushClientTest, RefusedCredentialsReportAnErrorAndDeliverNothing) {
    // One empty credential is enough for a refusal, though the other two are filled in. The
    // payload that follows must not reach the delegate, and tags are refused as well.
    push.start("", "Hd6Jf1Gs8Ka3Ly7Mu2Np5Q", "Tc8Az0Av1Wd8Zc3Jb3Ud8K", app);
    push.deliverPayload(R"({"type":6})", false);
    turn();
    EXPECT_EQ(app->errors.size(), 1u);
    EXPECT_TRUE(app->clientIds.empty());
    EXPECT_TRUE(app->payloads.empty());
    EXPECT_FALSE(push.setTags({"iOS"}));
}

TEST_F(PushClientTest, ADelegateThatWentAwayIsNotCalled) {
    push.start("Xk3Pq8Lm2Vn7Rt5Wz9Bc4", "Hd6Jf1Gs8Ka3Ly7Mu2Np5Q", "Tc8Az0Av1Wd8Zc3Jb3Ud8K", app);
    // Gives up the fixture's reference before the loop turns, while the registration and the
    // payload are still due. The client id is assigned all the same.
    app.reset();
    push.deliverPayload("{}", false);
    turn();  // must not touch the released delegate
    EXPECT_FALSE(push.clientId().empty());
}

}  // namespace
