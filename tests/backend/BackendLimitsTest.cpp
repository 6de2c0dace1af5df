// What bad or hostile clients cannot do to the back end: crash it with deep
// data, fill it with large bodies or many requests, or starve it with
// connections that stall.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/Clock.h"
#include "kit/foundation/Digest.h"
#include "kit/foundation/Text.h"
#include "tests/backend/BackendServerFixture.h"
#include "tests/backend/RawConnection.h"

namespace {

using backend::ServerLimits;
using backend::testing::BackendServerTest;
using backend::testing::RawConnection;

class BackendLimitsTest : public BackendServerTest {
protected:
    // A request of service 3 whose "data" is exactly text, signed or not.
    kit::HttpRequest requestWithData(const std::string& text, bool signedWell = true) const {
        auto req = signedRequest(3, 7, newsData(1));
        std::string salt = service(3)["salt"].stringValue();
        setField(req, "data", text);
        setField(req, "sign", signedWell ? kit::digest::md5Hex(salt + text + salt) : std::string(32, 'f'));
        return req;
    }

    std::string servicePath() const { return "/" + service(3)["prefix"].stringValue() + "/common?funid=7"; }

    // Real seconds until a normal signed request is answered (or the bound passes).
    double secondsToServe(double bound) {
        double start = kit::Clock::realSeconds();
        auto a = send(signedRequest(3, 7, newsData(1)));
        EXPECT_TRUE(kit::RunLoop::main().runUntil([&] { return a->done; }, bound));
        EXPECT_EQ(reply(*a)["list"].at(0).stringValue(), "one");
        return kit::Clock::realSeconds() - start;
    }
};

TEST_F(BackendLimitsTest, DeepDataIsAnsweredWithAReasonAndTheServerServesOn) {
    const std::string deep = "{\"phead\":" + std::string(10000, '[') + std::string(10000, ']') + "}";
    struct Case {
        bool signedWell;
        const char* reason;
    };
    for (const Case& c : {Case{true, "data too deep"}, Case{false, "sign error"}}) {
        SCOPED_TRACE(c.reason);
        server_->clearRequests();
        auto a = exchange(requestWithData(deep, c.signedWell));
        EXPECT_EQ(reply(*a), kit::Value({{"result", kit::Value{{"status", 0}, {"reason", c.reason}}}}));
        auto seen = server_->requests();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].dataText, deep);
        EXPECT_TRUE(seen[0].data.isNull());
    }
    EXPECT_EQ(reply(*exchange(signedRequest(3, 7, newsData(1))))["list"].at(0).stringValue(), "one");
}

TEST_F(BackendLimitsTest, DefaultHeaderIsRequiredBeforeServing) {
    kit::Value noHeader{{"op_type", 1}};
    kit::Value flatText{{"phead", "visit"}, {"op_type", 1}};
    for (const kit::Value& data : {noHeader, flatText}) {
        SCOPED_TRACE(data.description());
        auto a = exchange(requestWithData(kit::json::write(data).value()));
        // Refused, not served from the fixture.
        EXPECT_EQ(reply(*a), kit::Value({{"result", kit::Value{{"status", 0}, {"reason", "phead error"}}}}));
    }
    EXPECT_EQ(server_->requests().back().rejection, "phead error");
}

TEST_F(BackendLimitsTest, BodiesOverTheLimitAreRefusedWith413) {
    ServerLimits limits;
    limits.serviceBodyBytes = 64 << 10;
    limits.routeBodyBytes = 256 << 10;
    restartWith(limits);
    server_->addRoute("POST", "/upload/*", [](backend::RouteCall& call) {
        return backend::HttpReply::json(kit::Value{{"size", int(call.http.file ? call.http.file->size : 0)}});
    });
    auto upload = [&](std::size_t size) {
        kit::HttpRequest up;
        up.url = "http://" + server_->hostAndPort() + "/upload/bucket";
        up.multipart = true;
        up.form = {{"key", "a.jpg"}};
        up.file = kit::HttpFilePart{"file", "a.jpg", "image/jpeg", std::string(size, 'j')};
        return up;
    };
    auto servicePost = [&](std::size_t size) {
        auto req = signedRequest(3, 7, newsData(1));
        req.form.emplace_back("pad", std::string(size, 'p'));
        return req;
    };
    struct Case {
        const char* name;
        kit::HttpRequest request;
        int status;
    };
    const Case cases[] = {
        {"service post within", servicePost(60 << 10), 200},
        {"service post over", servicePost(100 << 10), 413},
        {"upload within", upload(200 << 10), 200},
        {"upload over", upload(300 << 10), 413},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server_->clearRequests();
        EXPECT_EQ(exchange(c.request)->status, c.status);
    }
    // Refused bodies are neither served nor recorded.
    EXPECT_TRUE(server_->requests().empty());
    EXPECT_TRUE(server_->routeCalls().empty());
}

TEST_F(BackendLimitsTest, OversizeBodyIsRefusedWithoutReadingItAll) {
    ServerLimits limits;
    limits.serviceBodyBytes = 64 << 10;
    restartWith(limits);
    const std::string head = "POST " + servicePath() + " HTTP/1.1\r\nHost: " + server_->hostAndPort() +
                             "\r\nContent-Type: application/x-www-form-urlencoded\r\n";
    auto chunk = [](std::size_t size) {
        char length[32];
        std::snprintf(length, sizeof length, "%zx\r\n", size);
        return length + std::string(size, 'a') + "\r\n";
    };
    struct Case {
        const char* name;
        std::string bytes;  // all the client sends; it then waits
    };
    const Case cases[] = {
        // Declares 64 MiB and sends none of it: the answer comes at once.
        {"declared", head + "Content-Length: 67108864\r\n\r\n"},
        // Declares nothing and passes the limit: the answer comes then.
        {"chunked", head + "Transfer-Encoding: chunked\r\n\r\n" + chunk(40 << 10) + chunk(40 << 10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawConnection conn(server_->port());
        ASSERT_TRUE(conn.connected());
        ASSERT_TRUE(conn.send(c.bytes));
        std::string answer = conn.readUntilClosed(5);
        EXPECT_TRUE(kit::text::startsWith(answer, "HTTP/1.1 413")) << answer.substr(0, 80);
        EXPECT_TRUE(conn.closedByPeer());
    }
    EXPECT_TRUE(server_->requests().empty());
}

TEST_F(BackendLimitsTest, RequestLogKeepsTheNewestWithinItsBounds) {
    ServerLimits limits;
    limits.logEntries = 20;
    limits.logBytes = 48 << 10;
    restartWith(limits);
    auto marked = [&](int i, std::size_t pad) {
        kit::Value data = newsData(1);
        data["n"] = i;
        data["pad"] = std::string(pad, 'x');
        return signedRequest(3, 7, data);
    };

    // Many small requests: the last 20 stay, oldest first.
    for (int i = 0; i < 50; ++i) exchange(marked(i, 0));
    auto seen = server_->requests();
    ASSERT_EQ(seen.size(), 20u);
    EXPECT_EQ(seen.front().data["n"].intValue(), 30);
    EXPECT_EQ(seen.back().data["n"].intValue(), 49);

    // Large ones: the bytes bound decides.
    for (int i = 50; i < 60; ++i) exchange(marked(i, 8 << 10));
    seen = server_->requests();
    EXPECT_LT(seen.size(), 4u);
    EXPECT_LE(server_->recordedBytes(), std::size_t(48 << 10));
    EXPECT_EQ(seen.back().data["n"].intValue(), 59);
    ASSERT_TRUE(server_->waitForRequest([](const auto& r) { return r.data["n"].intValue() == 59; }, 0));
}

TEST(RequestLogTest, NewestEntryStaysEvenWhenItAloneIsOverTheBound) {
    backend::RequestLog<backend::HttpCall> log(10, 100);
    backend::HttpCall small;
    small.body = std::string(40, 's');
    backend::HttpCall big;
    big.body = std::string(500, 'b');
    log.add(small);
    log.add(small);
    EXPECT_EQ(log.size(), 2u);
    log.add(big);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log.entries()[0].body.size(), 500u);
    log.add(small);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log.entries()[0].body.size(), 40u);
    EXPECT_EQ(log.bytes(), backend::recordedBytes(small));
}

TEST_F(BackendLimitsTest, StalledConnectionsDoNotStarveANormalRequest) {
    const std::string partial = "POST " + servicePath() + " HTTP/1.1\r\nHost: " + server_->hostAndPort() +
                                "\r\nContent-Length: 100\r\n";  // headers never finish
    struct Case {
        const char* name;
        std::size_t workers;
        double readTimeout;
        int silent;   // connections that never send a byte
        int stalled;  // connections stopping inside a request
        double bound;
    };
    const Case cases[] = {
        // More idle connections than the old pool had workers, default time-outs.
        {"many workers", ServerLimits{}.workers, ServerLimits{}.readTimeoutSeconds, 6, 6, 3},
        // Two workers: the read time-out frees them for the request waiting.
        {"time-outs", 2, 0.2, 0, 6, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ServerLimits limits;
        limits.workers = c.workers;
        limits.readTimeoutSeconds = c.readTimeout;
        restartWith(limits);
        std::vector<std::unique_ptr<RawConnection>> idle;
        for (int i = 0; i < c.silent + c.stalled; ++i) {
            idle.push_back(std::make_unique<RawConnection>(server_->port()));
            ASSERT_TRUE(idle.back()->connected());
            if (i >= c.silent) {
                ASSERT_TRUE(idle.back()->send(partial));
            }
        }
        EXPECT_LT(secondsToServe(c.bound), c.bound);
        if (c.readTimeout < 1) {
            // The stalled connections were closed by the server, not left open.
            for (auto& conn : idle) {
                conn->readUntilClosed(2);
                EXPECT_TRUE(conn->closedByPeer());
            }
        }
        idle.clear();
    }
}

}  // namespace
