// A change that is out is not sent again: the signed transport sends the
// same change once until its answer or failure, and reads every time.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/RunLoop.h"
#include "kit/net/HttpClient.h"
#include "kit/testing/RealWait.h"
#include "src/net/CommonUtils.h"
#include "src/net/TransportHost.h"
#include "tests/src/support/ClientTest.h"

namespace client {
namespace {

using kit::Value;

// Varies nothing but the user id; the other answers are fixed, so two requests sent under
// different ids differ in the person alone.
class SignedIn final : public TransportHost {
public:
    explicit SignedIn(std::string uid) : uid_(std::move(uid)) {}
    std::string userId() override { return uid_; }
    Coordinate coordinate() override { return {}; }
    std::string pushClientId() override { return {}; }
    std::string sex() override { return {}; }
    std::string configuredVersion() override { return "1.0"; }

private:
    std::string uid_;
};

// The defaults let a row name only what it changes. Since uid comes last, the row for another
// person has to spell out service 0 as well.
struct Request {
    Effect effect;
    Value data;
    int service = 0;
    std::string uid = "10086";
};

// What a caller heard.
struct Heard {
    // Held through a shared pointer that the callbacks copy, so the counts stay valid for a reply
    // that comes late.
    int answers = 0;
    int failures = 0;
};

class ChangesOutTest : public testsupport::ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        // A standing success answer, which applies whenever a test has injected no fault for the
        // request.
        backend().script(backend::Operation{}, Value{{"result", Value{{"status", 1}, {"reason", ""}}}},
                         backend::Times::Always);
    }
    void TearDown() override {
        TransportHost::install(nullptr);
        ClientTest::TearDown();
    }
    void send(const Request& r, const std::shared_ptr<Heard>& heard) {
        // The host goes in before the post, so that the request is made as the person named in the
        // row.
        TransportHost::install(std::make_shared<SignedIn>(r.uid));
        CommonUtils::postWithUrlFunid(
            r.effect, 7, 0, 1, r.data, r.service, [heard](Value, Value) { ++heard->answers; },
            [heard](const kit::HttpError&) { ++heard->failures; });
    }
    bool settled() {
        return kit::RunLoop::main().runUntil([] { return kit::HttpClient::inFlight() == 0; }, kit::testing::kRealWait);
    }
};

TEST_F(ChangesOutTest, TheSecondOfTwoLikeRequestsGoesOnlyWhenItDiffers) {
    const Value like{{"op_type", 5}, {"pid", 6005}};
    struct Row {
        const char* name;
        Request first;
        Request second;
        bool secondSent;
    } rows[] = {
        {"the same change", {Effect::Changes, like}, {Effect::Changes, like}, false},
        {"the same read", {Effect::Reads, like}, {Effect::Reads, like}, true},
        {"another post", {Effect::Changes, like}, {Effect::Changes, Value{{"op_type", 5}, {"pid", 6004}}}, true},
        {"another service", {Effect::Changes, like}, {Effect::Changes, like, 3}, true},
        {"another person", {Effect::Changes, like}, {Effect::Changes, like, 0, "10122"}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Request counts are taken per row, so those of the row before must go.
        backend().clearRequests();
        // Holding the first reply keeps that request out while the second is sent, which is the
        // situation under test.
        backend().injectFault(backend::Operation{}, backend::Fault::hold(), backend::Times::Once);
        auto first = std::make_shared<Heard>();
        auto second = std::make_shared<Heard>();
        send(row.first, first);
        // The hold works once, so the first request must have taken it before the second goes out.
        ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return backend().heldCount() == 1; }, kit::testing::kRealWait));
        send(row.second, second);
        if (row.secondSent) {
            // The first is still held here, so this answer also shows that a differing request
            // does not wait for it.
            ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return second->answers == 1; }, kit::testing::kRealWait));
        }
        backend().releaseHeld();
        ASSERT_TRUE(settled());
        // No request in flight does not by itself say that the callback has run, so the first
        // answer is awaited separately.
        kit::RunLoop::main().runUntil([&] { return first->answers == 1; }, kit::testing::kRealWait);
        EXPECT_EQ(backend().requests().size(), row.secondSent ? 2u : 1u);
        EXPECT_EQ(first->answers, 1);
        // A repeat not sent hears nothing: the request already out answers for it.
        EXPECT_EQ(second->answers, row.secondSent ? 1 : 0);
        EXPECT_EQ(first->failures + second->failures, 0);
    }
}

// Shows that the block on a repeat ends with the request, whether it was answered, met a server
// error or got an unreadable reply.
TEST_F(ChangesOutTest, OnceAnsweredOrFailedTheSameChangeGoesAgain) {
    const Request like{Effect::Changes, Value{{"op_type", 5}, {"pid", 6005}}};
    struct Row {
        const char* name;
        backend::Fault fault;
        bool fails;
    } rows[] = {
        {"answered", backend::Fault::resultStatus(1), false},
        {"a server failure", backend::Fault::http500(), true},
        {"a reply that is no JSON", backend::Fault::gzipNotJson(), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        backend().clearRequests();
        backend().injectFault(backend::Operation{}, row.fault, backend::Times::Once);
        auto first = std::make_shared<Heard>();
        send(like, first);
        // Waits for either outcome, since the row decides which one is right.
        ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return first->answers + first->failures == 1; },
                                                  kit::testing::kRealWait));
        EXPECT_EQ(first->failures, row.fails ? 1 : 0);
        auto again = std::make_shared<Heard>();
        send(like, again);
        // The fault was used up by the first request, so the repeat meets the standing answer and
        // succeeds in the failing rows too.
        ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return again->answers == 1; }, kit::testing::kRealWait));
        // Two requests at the back end prove that the repeat really went out.
        EXPECT_EQ(backend().requests().size(), 2u);
    }
}

}  // namespace
}  // namespace client
