// What the listener puts on the wire: each reply byte for byte, then the end
// of the stream (never a reset, whatever the client sent past its request),
// and connections no program this process starts can inherit.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "backend/server/HttpListener.h"
#include "kit/testing/RealWait.h"
#include "tests/backend/RawConnection.h"

namespace {

using backend::HttpListener;
using backend::HttpReply;
using backend::IncomingRequest;
using backend::testing::RawConnection;

const std::string kGet = "GET /page HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

// A listener whose every request is answered with `reply`, once let go
// when held.
class Listener {
public:
    explicit Listener(HttpReply reply, bool held = false)
        : reply_(std::move(reply)),
          held_(held),
          listener_(backend::ServerLimits{}, [](const std::string&, const std::string&) { return std::size_t(1) << 20; },
                    [this](IncomingRequest&) { return serve(); }) {
        port_ = listener_.bind(0);
        listener_.start();
    }

    int port() const { return port_; }

    bool waitServing() {
        std::unique_lock<std::mutex> lock(mu_);
        return changed_.wait_for(lock, std::chrono::duration<double>(kit::testing::kRealWait),
                                 [this] { return serving_; });
    }

    void letGo() {
        std::lock_guard<std::mutex> lock(mu_);
        held_ = false;
        changed_.notify_all();
    }

private:
    HttpReply serve() {
        std::unique_lock<std::mutex> lock(mu_);
        serving_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return !held_; });
        return reply_;
    }

    HttpReply reply_;
    std::mutex mu_;
    std::condition_variable changed_;
    bool held_;
    bool serving_ = false;
    HttpListener listener_;
    int port_ = 0;
};

std::string head(const std::string& statusLine, const std::string& fields, std::size_t length) {
    return "HTTP/1.1 " + statusLine + "\r\n" + fields + "Connection: close\r\nContent-Length: " +
           std::to_string(length) + "\r\n\r\n";
}

TEST(HttpListenerTest, AReplyArrivesByteForByteThenTheStreamEnds) {
    // Larger than a socket takes at once: sent as the client reads it.
    const std::string large(8 << 20, 'x');
    HttpReply found = HttpReply::text("hello");
    HttpReply missing = HttpReply::text("Not Found", 404);
    missing.headers = {{"X-Kind", "page"}};
    HttpReply big = HttpReply::text(large);
    big.contentType = "application/octet-stream";
    const struct Case {
        const char* name;
        HttpReply reply;
        std::string bytes;
    } cases[] = {
        {"small", found, head("200 OK", "Content-Type: text/plain; charset=utf-8\r\n", 5) + "hello"},
        {"refusal with a field of its own", missing,
         head("404 Not Found", "Content-Type: text/plain; charset=utf-8\r\nX-Kind: page\r\n", 9) + "Not Found"},
        {"larger than the socket's room", big,
         head("200 OK", "Content-Type: application/octet-stream\r\n", large.size()) + large},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Listener listener(c.reply);
        RawConnection conn(listener.port());
        ASSERT_TRUE(conn.send(kGet));
        const std::string answer = conn.readUntilClosed(kit::testing::kRealWait);
        EXPECT_TRUE(answer == c.bytes) << answer.size() << " bytes: " << answer.substr(0, 120);
        EXPECT_TRUE(conn.closedByPeer());
        EXPECT_FALSE(conn.resetByPeer());
    }
}

// A connection closed with bytes of the client's unread is reset, and what
// of the reply the socket still held is lost: the client takes the reply in
// small pieces, so much of it is still with the server when the last of it
// is written.
TEST(HttpListenerTest, BytesSentPastTheRequestAreReadSoTheReplyIsNotReset) {
    constexpr int kSmallRoom = 4096;
    const HttpReply large = HttpReply::text(std::string(8 << 20, 'x'));
    const std::string reply = head("200 OK", "Content-Type: text/plain; charset=utf-8\r\n", large.body.size()) + large.body;
    {
        SCOPED_TRACE("with the request");
        Listener listener(large);
        RawConnection conn(listener.port(), kSmallRoom);
        ASSERT_TRUE(conn.send(kGet + kGet));
        EXPECT_TRUE(conn.readUntilClosed(kit::testing::kRealWait) == reply);
        EXPECT_TRUE(conn.closedByPeer());
        EXPECT_FALSE(conn.resetByPeer());
    }
    {
        SCOPED_TRACE("while it is answered");
        Listener listener(large, true);
        RawConnection conn(listener.port(), kSmallRoom);
        ASSERT_TRUE(conn.send(kGet));
        ASSERT_TRUE(listener.waitServing());
        ASSERT_TRUE(conn.send(kGet));
        listener.letGo();
        EXPECT_TRUE(conn.readUntilClosed(kit::testing::kRealWait) == reply);
        EXPECT_TRUE(conn.closedByPeer());
        EXPECT_FALSE(conn.resetByPeer());
    }
}

// The descriptors of this process bound to `port` (the listener's and the
// connections it took), each with whether it closes on exec.
std::vector<std::pair<int, bool>> socketsOn(int port) {
    std::vector<std::pair<int, bool>> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int fd = std::stoi(entry.path().filename().string());
        sockaddr_in at{};
        socklen_t length = sizeof at;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &length) != 0 || at.sin_family != AF_INET) continue;
        if (ntohs(at.sin_port) != port) continue;
        found.emplace_back(fd, (::fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0);
    }
    return found;
}

TEST(HttpListenerTest, ConnectionsAreNotInheritedByProgramsStarted) {
    Listener listener(HttpReply::text("hello"), true);
    RawConnection conn(listener.port());
    ASSERT_TRUE(conn.send(kGet));
    ASSERT_TRUE(listener.waitServing());
    const auto sockets = socketsOn(listener.port());
    listener.letGo();
    // The listener's own and the connection taken.
    ASSERT_EQ(sockets.size(), 2u);
    for (const auto& [fd, closesOnExec] : sockets) EXPECT_TRUE(closesOnExec) << "descriptor " << fd;
}

}  // namespace
