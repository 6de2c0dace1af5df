// What bad or hostile clients cannot do to the back end: crash it with deep
// data, fill it with large bodies or many requests, or starve it with
// connections that stall.

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/Digest.h"
#include "kit/foundation/Text.h"
#include "tests/backend/BackendServerFixture.h"
#include "tests/backend/ProcessMemory.h"
#include "tests/backend/RawConnection.h"

namespace {

using backend::ServerLimits;
using backend::testing::BackendServerTest;
using backend::testing::RawConnection;
using backend::testing::residentKilobytes;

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
        std::string answer = conn.readUntilClosed(kit::testing::kRealWait);
        EXPECT_TRUE(kit::text::startsWith(answer, "HTTP/1.1 413")) << answer.substr(0, 80);
        EXPECT_TRUE(conn.closedByPeer());
    }
    EXPECT_TRUE(server_->requests().empty());
}

TEST_F(BackendLimitsTest, AMalformedOrOversizedHeadIsAnsweredThenClosed) {
    const std::string host = "Host: " + server_->hostAndPort() + "\r\n";
    struct Case {
        const char* name;
        std::string bytes;
        const char* status;
    };
    const Case cases[] = {
        {"not a request line", "HELLO THERE\r\n\r\n", "HTTP/1.1 400"},
        {"no version", "GET /\r\n" + host + "\r\n", "HTTP/1.1 400"},
        {"unknown version", "GET / HTTP/7.5\r\n" + host + "\r\n", "HTTP/1.1 400"},
        {"control byte in the target", "GET /a\x01b HTTP/1.1\r\n" + host + "\r\n", "HTTP/1.1 400"},
        {"field without a colon", "GET / HTTP/1.1\r\n" + host + "Broken field\r\n\r\n", "HTTP/1.1 400"},
        {"oversized header", "GET / HTTP/1.1\r\n" + host + "X-Pad: " + std::string(100 << 10, 'p') + "\r\n\r\n",
         "HTTP/1.1 431"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawConnection conn(server_->port());
        ASSERT_TRUE(conn.connected());
        conn.send(c.bytes);
        const std::string answer = conn.readUntilClosed(kit::testing::kRealWait);
        EXPECT_TRUE(kit::text::startsWith(answer, c.status)) << answer.substr(0, 80);
        EXPECT_TRUE(conn.closedByPeer());
    }
    // And the server serves on.
    EXPECT_EQ(reply(*exchange(signedRequest(3, 7, newsData(1))))["list"].at(0).stringValue(), "one");
}

TEST_F(BackendLimitsTest, RequestLogKeepsTheNewestWithinItsBounds) {
    ServerLimits limits;
    limits.logEntries = 20;
    limits.logBytes = 64 << 10;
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
    for (int i = 50; i < 60; ++i) exchange(marked(i, 16 << 10));
    seen = server_->requests();
    EXPECT_LT(seen.size(), 4u);
    EXPECT_LE(server_->recordedBytes(), std::size_t(64 << 10));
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

// Connections that stop or trickle hold no worker; past the bound for one
// address the oldest of them make room, so a normal request is served.
TEST_F(BackendLimitsTest, StalledConnectionsDoNotStarveANormalRequest) {
    const std::string partial = "POST " + servicePath() + " HTTP/1.1\r\nHost: " + server_->hostAndPort() +
                                "\r\nContent-Length: 100\r\n";  // headers never finish
    const std::string rest = "\r\n" + std::string(100, 'a');
    struct Case {
        const char* name;
        std::size_t perPeer;
        int silent;   // connections that never send a byte
        int stalled;  // connections stopping inside a request
        int evicted;  // the oldest ones, closed to make room
    };
    const Case cases[] = {
        // Far more connections than the two workers.
        {"few workers", ServerLimits{}.connectionsPerPeer, 10, 40, 0},
        // Eight per address: twenty stalled and the normal one close the
        // thirteen oldest.
        {"bounded per address", 8, 0, 20, 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ServerLimits limits;
        limits.workers = 2;
        limits.connectionsPerPeer = c.perPeer;
        // Only eviction closes a connection here, however slowly the test runs.
        limits.requestTimeoutSeconds = 3600;
        restartWith(limits);
        std::vector<std::unique_ptr<RawConnection>> idle;
        for (int i = 0; i < c.silent + c.stalled; ++i) {
            idle.push_back(std::make_unique<RawConnection>(server_->port()));
            ASSERT_TRUE(idle.back()->connected());
            if (i >= c.silent) {
                ASSERT_TRUE(idle.back()->send(partial));
            }
        }
        auto a = exchange(signedRequest(3, 7, newsData(1)));
        ASSERT_TRUE(a->done);
        EXPECT_EQ(reply(*a)["list"].at(0).stringValue(), "one");
        // The oldest were closed as the normal one came; the others were
        // not: the rest of their requests is answered.
        for (int i = 0; i < int(idle.size()); ++i) {
            RawConnection& conn = *idle[std::size_t(i)];
            if (i >= c.evicted) conn.send(i < c.silent ? partial + rest : rest);
            const std::string answer = conn.readUntilClosed(kit::testing::kRealWait);
            EXPECT_EQ(kit::text::startsWith(answer, "HTTP/1.1 200"), i >= c.evicted) << i << " " << answer.substr(0, 80);
            EXPECT_TRUE(conn.closedByPeer()) << i;
        }
        idle.clear();
    }
}

// However steadily a request trickles in, it must arrive whole in time.
TEST_F(BackendLimitsTest, ARequestTricklingInPastItsTimeIsClosed) {
    ServerLimits limits;
    limits.requestTimeoutSeconds = 1;
    restartWith(limits);
    // Far longer than can trickle in while the test waits.
    const std::string request = "POST " + servicePath() + " HTTP/1.1\r\nHost: " + server_->hostAndPort() +
                                "\r\nContent-Length: 100000\r\n\r\n" + std::string(100000, 'a');
    RawConnection conn(server_->port());
    ASSERT_TRUE(conn.connected());
    // A byte every 50 ms: no read ever waits long.  It goes on until the
    // server closes the connection.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kit::testing::kRealWait);
    std::size_t sent = 0;
    while (sent < request.size() && !conn.closedByPeer() && std::chrono::steady_clock::now() < deadline) {
        if (!conn.send(request.substr(sent, 1))) {
            // Refused since the close: the close is there to read.
            conn.readUntilClosed(kit::testing::kRealWait);
            break;
        }
        ++sent;
        conn.readUntilClosed(0.05);
    }
    EXPECT_TRUE(conn.closedByPeer());
    EXPECT_LT(sent, request.size());
    EXPECT_TRUE(server_->requests().empty());
    EXPECT_EQ(reply(*exchange(signedRequest(3, 7, newsData(1))))["list"].at(0).stringValue(), "one");
}

// Thirty chunked posts of 30 MB to a route with a 512 KiB limit: each is
// refused as it passes the limit, not read to its end, and what the server
// held for them is given back.
TEST_F(BackendLimitsTest, ChunkedBodiesOverTheLimitAreRefusedAsTheyArriveAndLeaveNothingBehind) {
    ServerLimits limits;
    limits.routeBodyBytes = 512 << 10;
    restartWith(limits);
    const std::string head = "POST /upload/bucket HTTP/1.1\r\nHost: " + server_->hostAndPort() +
                             "\r\nTransfer-Encoding: chunked\r\n\r\n";
    const std::size_t piece = 64 << 10;
    char length[32];
    std::snprintf(length, sizeof length, "%zx\r\n", piece);
    const std::string chunk = length + std::string(piece, 'c') + "\r\n";
    const std::size_t postBytes = std::size_t(30) << 20;

    const long before = residentKilobytes();
    for (int post = 0; post < 30; ++post) {
        RawConnection conn(server_->port());
        ASSERT_TRUE(conn.connected());
        ASSERT_TRUE(conn.send(head));
        std::size_t sent = 0;
        while (sent < postBytes && conn.send(chunk)) sent += piece;
        EXPECT_LT(sent, postBytes) << "the server read the whole body";
        conn.readUntilClosed(kit::testing::kRealWait);
        EXPECT_TRUE(conn.closedByPeer());
    }
    // Within the sanitizer's keeping of freed blocks, far from 30 x 30 MB.
    EXPECT_LT(residentKilobytes() - before, 128L << 10);
    EXPECT_TRUE(server_->routeCalls().empty());
    EXPECT_EQ(reply(*exchange(signedRequest(3, 7, newsData(1))))["list"].at(0).stringValue(), "one");
}

TEST_F(BackendLimitsTest, AFormOfMoreFieldsThanTheBoundIsRefused) {
    ServerLimits limits;
    limits.formFields = 50;
    restartWith(limits);
    auto padded = [&](int pads) {
        auto req = signedRequest(3, 7, newsData(1));
        for (int i = 0; i < pads; ++i) req.form.emplace_back("p" + std::to_string(i), "v");
        return req;
    };
    auto atTheBound = exchange(padded(45));  // the five service fields and 45 more
    EXPECT_EQ(reply(*atTheBound)["list"].at(0).stringValue(), "one");
    ASSERT_EQ(server_->requests().size(), 1u);
    EXPECT_EQ(server_->requests()[0].fieldOrder.size(), 50u);

    server_->clearRequests();
    EXPECT_EQ(exchange(padded(46))->status, 413);
    kit::HttpRequest upload = padded(46);
    upload.multipart = true;
    EXPECT_EQ(exchange(upload)->status, 413);
    EXPECT_TRUE(server_->requests().empty());
}

}  // namespace
