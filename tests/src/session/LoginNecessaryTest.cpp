/*
 * Drives the two jobs that accompany a signed-in user, the messaging sign-in and the exchange of
 * privacy settings, against a scripted account service. The messaging tests follow a token from
 * the cache or the service to the connection, including the one retry with a refreshed token. The
 * settings tests start from known stored switches, fetch or upload them, and compare storage,
 * requests and the pending flag afterwards. The calls return before their answers arrive, so a
 * test starts one, lets the run loop settle and then looks at the result.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/Log.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/net/HttpClient.h"
#include "kit/services/MessagingClient.h"
#include "kit/testing/RealWait.h"
#include "src/session/LoginNecessary.h"
#include "src/session/PlistStore.h"
#include "src/session/UserSetting.h"
#include "src/session/Users.h"
#include "tests/src/support/ClientTest.h"

namespace client {
namespace {

// This must equal the logged text. The messaging test uses it both as an expected result and to
// stop waiting, so with a different wording the rejected rows would run into their timeout.
const char* const kGiveUp = "消息服务拒绝了新签发的令牌，放弃本次登录";
const char* const kFetchFailed = "获取个人隐私设置失败";

// Each test begins with messaging initialised and user 1001 signed in, which is why the cached
// token is looked up under 1001RCtoken. Tests that need a visitor or another user change this
// themselves.
class LoginNecessaryTest : public testsupport::ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        messaging().init("messaging-app-key");
        signIn("1001");
    }

    static kit::MessagingClient& messaging() { return kit::MessagingClient::shared(); }
    static kit::UserDefaults& defaults() { return kit::UserDefaults::standard(); }
    // An empty uid stores a record that counts as nobody signed in, which the upload test uses for
    // its visitor row.
    static void signIn(const std::string& uid) {
        Users::updateSignInRecord(kit::Value{{"user_info", kit::Value{{"uid", uid}}}});
    }
    // Searches for a part of a line, so whatever else the line holds does not matter.
    static bool logged(const std::string& text) {
        for (const std::string& line : kit::log::captured()) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }
    // Runs the loop until every request has been answered and handled.
    static void settle() {
        // The first wait ends when no request is in flight, and the single extra turn of the loop
        // then runs handlers that the last answer left queued. Reading results without that turn
        // could come too early.
        ASSERT_TRUE(kit::RunLoop::main().runUntil([] { return kit::HttpClient::inFlight() == 0; },
                                                  kit::testing::kRealWait));
        kit::RunLoop::main().runOnce(0);
    }

    // The reply is scripted for every request, because one messaging sign-in can ask twice: first
    // for a token and then for a refreshed one.
    void answerTokenRequestsWith(const std::string& token) {
        backend().script(backend::Operation("vantrel_account", 16),
                         kit::Value{{"result", kit::Value{{"status", 1}}}, {"status", 1}, {"token", token}},
                         backend::Times::Always);
    }
    // Without op every request of that funid matches. With it the settings fetch, which is 21 with
    // 2, is kept apart from the upload, which is 21 with 1.
    std::vector<backend::ReceivedRequest> requestsOf(std::int64_t funid, std::optional<std::int64_t> op = {}) {
        std::vector<backend::ReceivedRequest> out;
        for (auto& r : backend().requests()) {
            if (r.prefix == "vantrel_account" && r.funid == funid && (!op || r.opType() == op)) out.push_back(r);
        }
        return out;
    }
    // The flags are listed in the order of the requests: 0 is a first fetch with nothing cached,
    // and 1 asks for a new token after a rejected one. The ttype is checked for each request on
    // the way.
    std::vector<int> tokenRefreshFlags() {
        std::vector<int> flags;
        for (auto& r : requestsOf(16)) {
            EXPECT_EQ(r.data["ttype"], kit::Value(1));
            flags.push_back(r.data["refresh"].intValue());
        }
        return flags;
    }
};

// A cached token is tried first, and a rejected token leads to one refresh and one more attempt.
// For example, with rc-stale-3 cached, the connection is tried with it, a request with refresh 1
// brings rc-issued-3, and the second attempt connects. A second rejection ends the sign-in with
// the give-up line.
TEST_F(LoginNecessaryTest, MessagingSignInPaths) {
    struct Row {
        const char* name;
        std::string cached;    // "" when none
        std::string issued;    // what the account service hands out
        bool issuedAccepted;   // whether the messaging service knows it (issued after the cached one)
        bool cachedAccepted;
        std::vector<int> refreshFlags;
        std::vector<std::string> connects;
        bool connected;
    };
    const std::vector<Row> rows = {
        {"cached token", "rc-cached-1", "rc-issued-1", false, true, {}, {"rc-cached-1"}, true},
        // Someone asked for the user's token since: the service takes only that one.
        {"cached token replaced", "rc-cached-6", "rc-issued-6", true, true, {1}, {"rc-cached-6", "rc-issued-6"}, true},
        {"no cached token", "", "rc-issued-2", true, false, {0}, {"rc-issued-2"}, true},
        {"cached token rejected", "rc-stale-3", "rc-issued-3", true, false, {1}, {"rc-stale-3", "rc-issued-3"}, true},
        {"cached and fresh rejected", "rc-stale-4", "rc-bad-4", false, false, {1}, {"rc-stale-4", "rc-bad-4"}, false},
        {"fetched and fresh rejected", "", "rc-bad-5", false, false, {0, 1}, {"rc-bad-5", "rc-bad-5"}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The messaging client is shared by the whole process, so the connection and token list of
        // the row before are cleared and the client is initialised again.
        messaging().reset();
        messaging().init("messaging-app-key");
        backend().clearScripts();
        backend().clearRequests();
        kit::log::clearCaptured();
        // Rows without a cached token rely on this, since a fetched token is stored under the same
        // key by the row before.
        defaults().remove("1001RCtoken");
        if (!row.cached.empty()) defaults().set("1001RCtoken", row.cached);
        // The cached token is issued before the new one. In the row where both are marked as
        // accepted, the later one replaces it, so the first connection is refused.
        if (row.cachedAccepted) messaging().issueToken(row.cached, "1001");
        if (row.issuedAccepted) messaging().issueToken(row.issued, "1001");
        answerTokenRequestsWith(row.issued);

        LoginNecessary::UserLoginRongClound();
        // A row can end in two ways, connected or given up, and the wait accepts either. Which of
        // them was right is checked afterwards.
        ASSERT_TRUE(kit::RunLoop::main().runUntil(
            [&] { return messaging().status() == kit::MessagingStatus::Connected || logged(kGiveUp); }, 5));
        settle();

        EXPECT_EQ(tokenRefreshFlags(), row.refreshFlags);
        // Attempts are compared in order and with repeats. In the last row the service hands out
        // rc-bad-5 both times, so the same token appears twice.
        EXPECT_EQ(messaging().connectTokens(), row.connects);
        EXPECT_EQ(messaging().status() == kit::MessagingStatus::Connected, row.connected);
        EXPECT_EQ(logged(kGiveUp), !row.connected);
        if (row.connected) {
            EXPECT_EQ(messaging().currentUserId(), "1001");
        }
        // A row with a request has received a token, and it is stored even if messaging refuses it
        // later: after the row with rc-bad-4 the cache holds rc-bad-4. A row without a request
        // keeps its cached token and is not checked here.
        if (!row.refreshFlags.empty()) {
            kit::UserDefaults::standard().reload();  // what was synchronised survives a restart
            EXPECT_EQ(defaults().stringForKey("1001RCtoken"), row.issued);
        }
        // Both the accepted and the rejected tokens of the row must stay out of the log.
        for (const std::string& line : kit::log::captured()) {
            for (const std::string& token : row.connects) EXPECT_EQ(line.find(token), std::string::npos) << line;
        }
    }
}

TEST_F(LoginNecessaryTest, AVisitorIsNotSignedInToMessaging) {
    Users::logout();
    LoginNecessary::UserLoginRongClound();
    // Checked straight after the call and without settling, because the visitor is turned away
    // before any request is started.
    EXPECT_EQ(kit::HttpClient::inFlight(), 0u);
    EXPECT_TRUE(messaging().connectTokens().empty());
}

// A token counts only if the result succeeded and the text is not empty. The third row does carry
// rc-x, but its status of 0 makes the reply a refusal, so the token is ignored and the line about
// an absent token is not logged.
TEST_F(LoginNecessaryTest, TokenRepliesThatCarryNoTokenConnectNothing) {
    struct Row {
        const char* name;
        kit::Value reply;
        bool logsMissingToken;
    };
    const std::vector<Row> rows = {
        {"status 1 without token", kit::Value{{"result", kit::Value{{"status", 1}}}, {"status", 1}}, true},
        {"status 1 with an empty token", kit::Value{{"result", kit::Value{{"status", 1}}}, {"token", ""}}, true},
        {"status 0", kit::Value{{"result", kit::Value{{"status", 0}}}, {"token", "rc-x"}}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        kit::log::clearCaptured();
        backend().script(backend::Operation("vantrel_account", 16), row.reply);
        LoginNecessary::UserLoginRongClound();
        settle();
        EXPECT_TRUE(messaging().connectTokens().empty());
        // An unusable reply must also leave the cache empty, or the next sign-in would start with
        // a useless token.
        EXPECT_EQ(defaults().stringForKey("1001RCtoken"), "");
        EXPECT_EQ(logged("回复中没有令牌"), row.logsMissingToken);
    }
}

// The reply belongs to user 1001, but 2002 is signed in when it arrives. It must neither connect
// nor be stored under either user's key.
TEST_F(LoginNecessaryTest, ATokenArrivingAfterItsUserLeftIsDropped) {
    answerTokenRequestsWith("rc-late");
    // The token is made valid for 1001, so it would be accepted if it were used. The empty list of
    // attempts then shows that it was dropped and not refused.
    messaging().issueToken("rc-late", "1001");
    LoginNecessary::UserLoginRongClound();
    // The user changes before the run loop turns, while the request is still waiting for its
    // answer.
    signIn("2002");
    settle();
    EXPECT_TRUE(messaging().connectTokens().empty());
    EXPECT_EQ(defaults().stringForKey("1001RCtoken"), "");
    EXPECT_EQ(defaults().stringForKey("2002RCtoken"), "");
}

// ---- settings sync ----

struct Switches {
    // The order of these fields matters, because the tables, stored() and the printed form all
    // list the five values by position. A value of -1 means that the choice is unknown.
    int discuss, comment, receiveDynamic, live, dynamic;
    bool operator==(const Switches&) const = default;
};

// GoogleTest finds this function through the type's namespace and uses it in failure messages,
// which would otherwise show the raw bytes of the struct.
void PrintTo(const Switches& s, std::ostream* os) {
    *os << s.discuss << "," << s.comment << "," << s.receiveDynamic << "," << s.live << "," << s.dynamic;
}

const Switches kUnknown{-1, -1, -1, -1, -1};

// Reads the five settings in the field order of Switches. Exchanging two getters would still
// compile, since all of them yield int.
Switches stored() {
    return {UserSetting::getUserDiscussReplySet(), UserSetting::getUserCommentReplySet(),
            UserSetting::getUserReceiveDynamicSet(), UserSetting::getUserLiveNoticeSet(),
            UserSetting::getUserDynamicPermissionSet()};
}

// Starts the user's settings afresh with the known values of s (-1: unknown).
void storeOnly(const Switches& s) {
    // Removing the file first makes every setting unknown, and it clears the pending flag too. A
    // test that needs the flag therefore sets it after this call.
    PlistStore::remove("userSetting.plist");
    const std::pair<int, void (*)(int)> fields[] = {
        {s.discuss, &UserSetting::discussReplySetWithStatus},
        {s.comment, &UserSetting::commentReplySetWithStatus},
        {s.receiveDynamic, &UserSetting::receiveDynamicSetWithStatus},
        {s.live, &UserSetting::liveNoticeSetWithStatus},
        {s.dynamic, &UserSetting::dynamicPermissionSetWithStatus},
    };
    // An unknown value is left unwritten and not stored as -1, so the getters have to report -1
    // for an absent entry.
    for (const auto& [value, set] : fields) {
        if (value != -1) set(value);
    }
}

// A null argument leaves the settings key out entirely, while an empty dictionary is sent as such.
// The fetch test needs both forms.
kit::Value okReply(kit::Value settings) {
    kit::Value reply{{"result", kit::Value{{"status", 1}}}, {"status", 1}};
    if (!settings.isNull()) reply["settings"] = std::move(settings);
    return reply;
}

// Covers what a reply may hold and what it may overwrite. Settings that are absent, empty or not a
// dictionary give the service defaults, but in a dictionary with some content an absent key reads
// as 0: with postReply 0 alone, all five become 0.
TEST_F(LoginNecessaryTest, SettingsFetchStoresWhatTheServerSays) {
    const Switches serviceDefaults{1, 1, 2, 1, 0};
    struct Row {
        const char* name;
        Switches before;
        // With -1 the flag is never written, and the fetch must leave it that way.
        int pendingFlag;
        std::optional<kit::Value> reply;  // nothing: the fixture
        Switches after;
    };
    // The keys match the fields of Switches in order, so this gives 1, 1, 1, 2, 1. With changes
    // pending, the stored 0, 0, 0, -1, 2 takes just the fourth value from it and becomes 0, 0, 0,
    // 2, 2.
    const kit::Value allSet{{"postReply", 1}, {"newsReply", 1}, {"frdPost", 1}, {"frdLiveshow", 2}, {"publicStatus", 1}};
    const std::vector<Row> rows = {
        {"fixture", kUnknown, -1, std::nullopt, {1, 1, 0, 1, 0}},
        {"empty settings", kUnknown, -1, okReply(kit::Value::dict()), serviceDefaults},
        {"no settings", kUnknown, -1, okReply(kit::Value()), serviceDefaults},
        {"settings not a dictionary", kUnknown, -1, okReply(kit::Value("x")), serviceDefaults},
        {"only postReply", kUnknown, -1, okReply(kit::Value{{"postReply", 0}}), {0, 0, 0, 0, 0}},
        {"one unknown: all five overwritten", {0, 0, 0, -1, 2}, 0, okReply(allSet), {1, 1, 1, 2, 1}},
        // Choices made on the device and not yet sent are not overwritten.
        {"one unknown, changes pending", {0, 0, 0, -1, 2}, 1, okReply(allSet), {0, 0, 0, 2, 2}},
        // A server error is no answer: the account's choices are not replaced by defaults.
        {"server error", kUnknown, -1, kit::Value{{"result", kit::Value{{"status", -1}}}, {"status", -1}}, kUnknown},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        backend().clearRequests();
        kit::log::clearCaptured();
        storeOnly(row.before);
        if (row.pendingFlag != -1) UserSetting::updateUserSettingWithStatus(row.pendingFlag);
        if (row.reply) backend().script(backend::Operation("vantrel_account", 21, 2), *row.reply);

        LoginNecessary::getPrivacySetting();
        settle();
        EXPECT_EQ(requestsOf(21, 2).size(), 1u);
        EXPECT_EQ(stored(), row.after);
        // A fetch must not touch the flag. Clearing it would lose choices still waiting for
        // upload, and setting it would send the server's own values back.
        EXPECT_EQ(UserSetting::getUserUpdateSetting(), row.pendingFlag);
        // The server error is the one row that ends with everything unknown, so the failure line
        // is expected there and nowhere else.
        EXPECT_EQ(logged(kFetchFailed), row.after == kUnknown);
    }
}

// The two conditions are tested one at a time: first a signed-in user whose five settings are all
// known, then a visitor. Neither may start a request.
TEST_F(LoginNecessaryTest, SettingsFetchRunsOnlyForASignedInUserWithSomethingUnknown) {
    storeOnly({1, 1, 2, 1, 0});
    LoginNecessary::getPrivacySetting();
    EXPECT_EQ(kit::HttpClient::inFlight(), 0u);

    Users::logout();
    LoginNecessary::getPrivacySetting();
    EXPECT_EQ(kit::HttpClient::inFlight(), 0u);
    EXPECT_TRUE(backend().requests().empty());
}

// A transport failure ends like a server error: the settings stay unknown, which leaves a later
// fetch possible, and the defaults are not stored.
TEST_F(LoginNecessaryTest, AFailedSettingsFetchIsLoggedAndStoresNothing) {
    backend().injectFault(backend::Operation("vantrel_account", 21, 2), backend::Fault::http500());
    LoginNecessary::getPrivacySetting();
    settle();
    EXPECT_TRUE(logged(kFetchFailed));
    EXPECT_EQ(stored(), kUnknown);
}

// An upload takes a signed-in user and a flag of exactly 1. The flag goes to 0 once the service
// accepts, and in the other rows it keeps its value, so refused changes are still pending for the
// next attempt.
TEST_F(LoginNecessaryTest, SettingsUploadSendsPendingChangesAndClearsTheFlagOnlyWhenAccepted) {
    enum class Answer { Fixture, StatusZero, Http500 };
    struct Row {
        const char* name;
        bool signedIn;
        int flag;  // -1: never set
        Answer answer;
        bool sent;
        int flagAfter;
    };
    const std::vector<Row> rows = {
        {"accepted", true, 1, Answer::Fixture, true, 0},
        {"top-level status 0", true, 1, Answer::StatusZero, true, 1},
        {"transport failure", true, 1, Answer::Http500, true, 1},
        {"nothing pending", true, 0, Answer::Fixture, false, 0},
        {"flag never set", true, -1, Answer::Fixture, false, -1},
        {"visitor", false, 1, Answer::Fixture, false, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The sign-in comes before the settings are written, so that they are stored with the
        // row's own user in place.
        signIn(row.signedIn ? "1001" : "");
        backend().clearRequests();
        backend().clearScripts();
        storeOnly({0, 1, 2, -1, 1});
        if (row.flag != -1) UserSetting::updateUserSettingWithStatus(row.flag);
        const backend::Operation upload("vantrel_account", 21, 1);
        // The inner result succeeds while the outer status is 0, which shows that the outer one
        // decides whether the upload was accepted.
        if (row.answer == Answer::StatusZero) {
            backend().script(upload, kit::Value{{"result", kit::Value{{"status", 1}}}, {"status", 0}});
        } else if (row.answer == Answer::Http500) {
            backend().injectFault(upload, backend::Fault::http500());
        }

        LoginNecessary::checkPrivacySetting();
        settle();
        auto sent = requestsOf(21, 1);
        // Stops the test on a wrong count, because sent[0] is read next.
        ASSERT_EQ(sent.size(), row.sent ? 1u : 0u);
        if (row.sent) {
            // The unknown live-notice choice goes as -1.
            EXPECT_EQ(sent[0].data["alerts"], kit::Value({{"postReply", 0},
                                                          {"newsReply", 1},
                                                          {"frdPost", 2},
                                                          {"frdLiveshow", -1},
                                                          {"publicStatus", 1}}));
        }
        EXPECT_EQ(UserSetting::getUserUpdateSetting(), row.flagAfter);
    }
}

// The first upload is accepted, yet the flag must stay at 1, because the answer covers the old
// choice and not the one made meanwhile. Clearing it would leave the server with 1 while the
// device holds 0.
TEST_F(LoginNecessaryTest, AChoiceChangedDuringTheUploadStillWaitsToBeSent) {
    storeOnly({1, 1, 2, 1, 0});
    UserSetting::updateUserSettingWithStatus(1);
    LoginNecessary::checkPrivacySetting();
    // Changes the setting after the upload was started and before its answer is handled. The
    // setter does not raise the flag by itself, so the 1 expected below is the one that was
    // already there.
    UserSetting::discussReplySetWithStatus(0);
    settle();
    EXPECT_EQ(UserSetting::getUserUpdateSetting(), 1);

    backend().clearRequests();
    LoginNecessary::checkPrivacySetting();
    settle();
    auto sent = requestsOf(21, 1);
    ASSERT_EQ(sent.size(), 1u);
    // The second upload carries the new choice, and with nothing changed during it the flag is
    // cleared.
    EXPECT_EQ(sent[0].data["alerts"]["postReply"], kit::Value(0));
    EXPECT_EQ(UserSetting::getUserUpdateSetting(), 0);
}

}  // namespace
}  // namespace client
