// The messaging client's sign-in: what connect answers for issued, unknown
// and failing tokens (its chat rooms: ChatRoomsTest).

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Settings.h"
#include "kit/foundation/Value.h"
#include "kit/services/MessagingClient.h"
#include "tests/kit/services/ServicesTest.h"

namespace {

using kit::MessagingClient;
using kit::MessagingError;
using kit::MessagingStatus;

// One object takes both delegate roles, so the fixture has a single place to read what the client
// reported.
struct Listener : kit::MessagingConnectionDelegate, kit::MessagingReceiveDelegate {
    std::vector<MessagingStatus> statuses;
    std::vector<kit::MessagingMessage> received;
    void messagingStatusChanged(MessagingStatus s) override { statuses.push_back(s); }
    void messagingMessageReceived(const kit::MessagingMessage& m, int) override { received.push_back(m); }
};

class MessagingClientTest : public kit::testsupport::ServicesTest {
protected:
    MessagingClient& im = MessagingClient::shared();
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
    std::string connectedAs, outcome;

    // Initialising comes before any connect, which otherwise answers NotInitialized. The token is
    // tied to user 10086, the id that a successful connect hands back.
    void SetUp() override {
        ServicesTest::SetUp();
        im.init("k7m2p9x4q1w8r");
        im.setConnectionStatusDelegate(listener);
        im.setReceiveMessageDelegate(listener);
        im.issueToken("tok-alice", "10086");
    }
    // Folds the three possible callbacks into one string and expects the answer within a single
    // loop turn. The string is not cleared first, so a connect that never answers leaves the
    // previous outcome standing; neighbouring table rows therefore need different outcomes for the
    // check to notice.
    void connect(const std::string& token) {
        im.connect(
            token, [this](const std::string& uid) { outcome = "success " + uid; },
            [this](int code) { outcome = "error " + std::to_string(code); },
            [this] { outcome = "token incorrect"; });
        kit::RunLoop::main().runOnce(0);
    }
};

TEST_F(MessagingClientTest, ConnectAnswersByWhatTheServiceKnowsOfTheToken) {
    struct Case {
        const char* token;
        int failWith;
        const char* outcome;
        MessagingStatus status;
    } cases[] = {
        {"tok-alice", 0, "success 10086", MessagingStatus::Connected},
        {"tok-unknown", 0, "token incorrect", MessagingStatus::TokenIncorrect},
        {"tok-alice", 30002, "error 30002", MessagingStatus::NetworkUnavailable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        // Each row starts from a disconnected client, since the client is shared and the row
        // before may have signed in.
        im.disconnect();
        // Zero means no injected failure. The third row uses the token that worked in the first,
        // so only the injected code 30002 can make it fail.
        if (c.failWith) im.failNextConnect(c.failWith);
        connect(c.token);
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(im.status(), c.status);
        // Only the last status is compared, because the listener keeps the entries of earlier rows
        // too.
        EXPECT_EQ(listener->statuses.back(), c.status);
    }
    // Attempts are logged whether or not they succeed: the refused token and the failed sign-in
    // are both listed.
    EXPECT_EQ(im.connectTokens(), (std::vector<std::string>{"tok-alice", "tok-unknown", "tok-alice"}));
}

// The service keeps a user's latest token only: the one issued before is
// told as incorrect, so the app asks for a new one.
TEST_F(MessagingClientTest, ATokenIssuedAgainForItsUserIsNoLongerTaken) {
    // Another user's token is issued between the two for 10086. It must still work below, which
    // shows that a new token replaces only those of its own user.
    im.issueToken("tok-bob", "2001");
    im.issueToken("tok-alice-2", "10086");
    struct Case {
        const char* token;
        const char* outcome;
    } cases[] = {
        {"tok-alice", "token incorrect"},
        {"tok-alice-2", "success 10086"},
        {"tok-bob", "success 2001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        im.disconnect();
        connect(c.token);
        EXPECT_EQ(outcome, c.outcome);
    }
}

TEST_F(MessagingClientTest, AConnectBeforeInitialisingFails) {
    // Undoes the init done in SetUp. The failure must then arrive through the error callback, not
    // as an incorrect token.
    im.reset();
    connect("tok-alice");
    EXPECT_EQ(outcome, "error " + std::to_string(MessagingError::NotInitialized));
}

// A join made before the chat connection is there waits for it; when the
// sign-in fails, or the user leaves meanwhile, it fails once, as a join
// without a connection does.
TEST_F(MessagingClientTest, AJoinWaitingForTheChatConnectionFailsWhenTheConnectionWillNotCome) {
    // Takes the whole settings value, changes one key and sets it back, so the other settings keep
    // their values.
    kit::Value noBroker = kit::Settings::all();
    noBroker["messaging"]["chat_server"] = "";
    kit::Settings::set(noBroker);
    struct Case {
        const char* name;
        const char* token;
        int failWith;
        // Runs after the first loop turn, while the join is still waiting. The first two rows do
        // nothing here because their sign-in fails by itself; the last two sign in and then leave.
        std::function<void()> then;
    } cases[] = {
        {"the sign-in fails", "tok-alice", 30002, [] {}},
        {"the token is not taken", "tok-unknown", 0, [] {}},
        {"signed out", "tok-alice", 0, [this] { im.logout(); }},
        {"disconnected", "tok-alice", 0, [this] { im.disconnect(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        im.disconnect();
        if (c.failWith) im.failNextConnect(c.failWith);
        im.connect(c.token, {}, {}, {});
        // The join's callbacks hold this by reference and it lives for one row, so the join has to
        // be settled by the turns below.
        std::vector<std::string> answers;
        im.joinChatRoom(
            "20017", -1, [&] { answers.push_back("joined"); },
            [&](int code) { answers.push_back("error " + std::to_string(code)); });
        kit::RunLoop::main().runOnce(0);
        c.then();
        // Further turns give a second answer time to show up. Comparing the whole list then
        // rejects silence, a success and a repeated failure alike.
        for (int i = 0; i < 3; ++i) kit::RunLoop::main().runOnce(0);
        EXPECT_EQ(answers, std::vector<std::string>{"error " + std::to_string(MessagingError::NotConnected)});
    }
}

}  // namespace
