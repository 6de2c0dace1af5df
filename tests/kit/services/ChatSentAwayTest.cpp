// A broker's DISCONNECT whose reason sends the connection away (not
// authorised, banned, another session took its place, an administrator's
// action, another server to use, the server moved) ends the connection for
// good, as its user's newer sign-in does.  The mosquitto the other tests use
// says few of these, so the broker here is a few lines of MQTT 5 on a
// loopback socket, pumped by the test itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "kit/foundation/Log.h"
#include "kit/foundation/RunLoop.h"
#include "kit/services/ChatRoomConnection.h"
#include "kit/testing/RealWait.h"
#include "tests/kit/services/ServicesTest.h"

namespace {

// Takes every connection, answers each CONNECT with a successful CONNACK and
// ignores the rest; tells the latest connection to go when asked.
class TinyBroker {
public:
    TinyBroker() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (listener_ >= 0 && ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
            ::listen(listener_, 8) == 0 && ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
            port_ = ntohs(addr.sin_port);
        }
    }
    ~TinyBroker() {
        for (const Peer& p : peers_) ::close(p.fd);
        if (listener_ >= 0) ::close(listener_);
    }
    TinyBroker(const TinyBroker&) = delete;
    TinyBroker& operator=(const TinyBroker&) = delete;

    int port() const { return port_; }
    int connects() const { return connects_; }

    // Takes what arrived without waiting.
    void pump() {
        for (int fd; (fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK)) >= 0;) {
            peers_.push_back(Peer{fd, {}});
        }
        for (Peer& p : peers_) {
            char buf[4096];
            for (ssize_t n; (n = ::recv(p.fd, buf, sizeof buf, 0)) > 0;) p.in.append(buf, std::size_t(n));
            while (const std::size_t size = packetSize(p.in)) {
                if ((std::uint8_t(p.in[0]) >> 4) == 1) {
                    ++connects_;
                    const char connack[] = {0x20, 3, 0, 0, 0};
                    ::send(p.fd, connack, sizeof connack, MSG_NOSIGNAL);
                }
                p.in.erase(0, size);
            }
        }
    }
    void disconnectLatest(std::uint8_t reason) {
        if (peers_.empty()) return;
        const char disconnect[] = {char(0xE0), 2, char(reason), 0};
        ::send(peers_.back().fd, disconnect, sizeof disconnect, MSG_NOSIGNAL);
    }

private:
    struct Peer {
        int fd;
        std::string in;
    };
    // The size of the whole first packet in `in`, 0 while it is incomplete.
    static std::size_t packetSize(const std::string& in) {
        std::size_t length = 0;
        for (std::size_t i = 1, shift = 0; i < in.size() && i <= 4; ++i, shift += 7) {
            length |= std::size_t(std::uint8_t(in[i]) & 0x7f) << shift;
            if ((std::uint8_t(in[i]) & 0x80) == 0) return in.size() >= i + 1 + length ? i + 1 + length : 0;
        }
        return 0;
    }

    int listener_ = -1;
    int port_ = 0;
    int connects_ = 0;
    std::vector<Peer> peers_;
};

class ChatSentAwayTest : public kit::testsupport::ServicesTest {};

TEST_F(ChatSentAwayTest, EachDisconnectReasonThatSendsTheConnectionAwayEndsIt) {
    const std::vector<std::pair<const char*, std::uint8_t>> reasons = {
        {"not authorised", 0x87},        {"banned", 0x8A},          {"bad authentication method", 0x8C},
        {"session taken over", 0x8E},    {"administrative action", 0x98}, {"use another server", 0x9C},
        {"server moved", 0x9D},
    };
    kit::RunLoop& loop = kit::RunLoop::main();
    for (const auto& [name, reason] : reasons) {
        SCOPED_TRACE(name);
        kit::log::clearCaptured();
        TinyBroker broker;
        ASSERT_NE(broker.port(), 0);
        kit::ChatRoomConnection connection("127.0.0.1", broker.port(), "2001", "tok-2001");
        bool up = false;
        connection.connect([&] { up = true; });
        ASSERT_TRUE(loop.runUntil([&] { return broker.pump(), up; }, kit::testing::kRealWait));

        broker.disconnectLatest(reason);
        const std::string ends =
            "chat broker 127.0.0.1:" + std::to_string(broker.port()) + ": the user connected elsewhere, this connection ends";
        auto endedLines = [&] {
            const auto lines = kit::log::captured();
            return std::count(lines.begin(), lines.end(), ends);
        };
        ASSERT_TRUE(loop.runUntil([&] { return broker.pump(), endedLines() > 0; }, kit::testing::kRealWait));
        EXPECT_EQ(endedLines(), 1);
        EXPECT_FALSE(connection.connected());
        EXPECT_EQ(broker.connects(), 1);
    }
}

}  // namespace
