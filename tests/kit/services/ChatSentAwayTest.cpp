// A broker's DISCONNECT whose reason sends the connection away (not
// authorised, banned, another session took its place, an administrator's
// action, another server to use, the server moved) ends the connection for
// good, as its user's newer sign-in does; one whose reason passes (busy,
// shutting down, ...) is followed by a reconnect, as a dropped connection is.
// The mosquitto the other tests use says few of these, so the broker here is
// a few lines of MQTT 5 on a loopback socket, pumped by the test itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "kit/foundation/Clock.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/RunLoop.h"
#include "kit/services/ChatEnvelope.h"
#include "kit/services/ChatRoomConnection.h"
#include "kit/testing/RealWait.h"
#include "tests/kit/services/ServicesTest.h"

namespace {

// Takes every connection, answers each CONNECT with a successful CONNACK,
// grants every subscription, acknowledges and keeps every publication, and
// ignores the rest; tells the latest connection to go when asked, and while
// busy tells each one so right after its CONNACK.
class TinyBroker {
public:
    // port 0: any free one.
    explicit TinyBroker(int port = 0) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        const int reuse = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(std::uint16_t(port));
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
    // Each connection from now on is told DISCONNECT 0x89 (server busy) at once.
    void setBusy(bool busy) { busy_ = busy; }
    // Topic and payload of each publication, in the order they came.
    const std::vector<std::pair<std::string, std::string>>& published() const { return published_; }

    // Takes what arrived without waiting.
    void pump() {
        for (int fd; (fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK)) >= 0;) {
            peers_.push_back(Peer{fd, {}});
        }
        for (Peer& p : peers_) {
            char buf[4096];
            for (ssize_t n; (n = ::recv(p.fd, buf, sizeof buf, 0)) > 0;) p.in.append(buf, std::size_t(n));
            while (const std::size_t size = packetSize(p.in)) {
                answer(p.fd, p.in.substr(0, size));
                p.in.erase(0, size);
            }
        }
    }
    void disconnectLatest(std::uint8_t reason) {
        if (!peers_.empty()) disconnect(peers_.back().fd, reason);
    }

private:
    static void disconnect(int fd, std::uint8_t reason) {
        const char packet[] = {char(0xE0), 2, char(reason), 0};
        ::send(fd, packet, sizeof packet, MSG_NOSIGNAL);
        // A broker closes the connection after its DISCONNECT.
        ::shutdown(fd, SHUT_WR);
    }

    // Properties under 128 bytes only: their length takes one byte.
    void answer(int fd, const std::string& packet) {
        const std::uint8_t type = std::uint8_t(packet[0]) >> 4;
        std::size_t header = 2;
        while (std::uint8_t(packet[header - 1]) & 0x80) ++header;
        const std::string body = packet.substr(header);
        auto reply = [fd](std::string bytes) { ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL); };
        if (type == 1) {
            ++connects_;
            reply(std::string{0x20, 3, 0, 0, 0});
            if (busy_) disconnect(fd, 0x89);
        } else if (type == 8 && body.size() >= 3) {
            // Packet id, no properties, one granted QoS 1 for each filter.
            std::string suback = body.substr(0, 2) + std::string(1, '\0');
            for (std::size_t i = 3 + std::uint8_t(body[2]); i + 2 < body.size();) {
                i += 2 + (std::size_t(std::uint8_t(body[i])) << 8 | std::uint8_t(body[i + 1])) + 1;
                suback += char(1);
            }
            reply(std::string{char(0x90), char(suback.size())} + suback);
        } else if (type == 3 && body.size() >= 2) {
            const std::size_t topicEnd = 2 + (std::size_t(std::uint8_t(body[0])) << 8 | std::uint8_t(body[1]));
            const bool acknowledged = (std::uint8_t(packet[0]) & 0x06) != 0;
            const std::size_t props = topicEnd + (acknowledged ? 2 : 0);
            if (props >= body.size()) return;
            published_.emplace_back(body.substr(2, topicEnd - 2), body.substr(props + 1 + std::uint8_t(body[props])));
            if (acknowledged) reply(std::string{0x40, 2} + body.substr(topicEnd, 2));
        } else if (type == 12) {
            reply(std::string{char(0xD0), 0});
        }
    }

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
    bool busy_ = false;
    std::vector<Peer> peers_;
    std::vector<std::pair<std::string, std::string>> published_;
};

class ChatSentAwayTest : public kit::testsupport::ServicesTest {
protected:
    // Pumps the broker until done() holds.
    bool pumpUntil(TinyBroker& broker, const std::function<bool()>& done) {
        return loop.runUntil([&] { return broker.pump(), done(); }, kit::testing::kRealWait);
    }
    // User 2001's connection, up and in `room` unless that is empty.
    std::unique_ptr<kit::ChatRoomConnection> connectTo(TinyBroker& broker, const std::string& room = {}) {
        auto connection = std::make_unique<kit::ChatRoomConnection>("127.0.0.1", broker.port(), "2001", "tok-2001");
        bool up = false, joined = room.empty();
        connection->connect([&] { up = true; });
        EXPECT_TRUE(pumpUntil(broker, [&] { return up; }));
        if (!joined) connection->join(room, [&] { joined = true; }, {});
        EXPECT_TRUE(pumpUntil(broker, [&] { return joined; }));
        return connection;
    }
    // A reconnect after a closing for now waits on the app's clock: once the
    // connection is down and its reconnect due (the broker, if any, pumped
    // meanwhile), the clock moves on to it.  How long it waited, in seconds
    // to the millisecond (the clock reads far from zero).
    double reconnectWait(kit::ChatRoomConnection& connection, TinyBroker* broker = nullptr) {
        const bool due = loop.runUntil(
            [&] {
                if (broker) broker->pump();
                return !connection.connected() && loop.nextFireTime() >= 0;
            },
            kit::testing::kRealWait);
        EXPECT_TRUE(due);
        if (!due) return -1;
        const double wait = loop.nextFireTime() - kit::Clock::now();
        loop.advance(wait);
        return std::round(wait * 1000) / 1000;
    }
    static long loggedWith(const std::string& part) {
        const auto lines = kit::log::captured();
        return long(std::count_if(lines.begin(), lines.end(),
                                  [&](const std::string& l) { return l.find(part) != std::string::npos; }));
    }

    kit::RunLoop& loop = kit::RunLoop::main();
};

TEST_F(ChatSentAwayTest, EachDisconnectReasonThatSendsTheConnectionAwayEndsIt) {
    const std::vector<std::pair<const char*, std::uint8_t>> reasons = {
        {"not authorised", 0x87},        {"banned", 0x8A},          {"bad authentication method", 0x8C},
        {"session taken over", 0x8E},    {"administrative action", 0x98}, {"use another server", 0x9C},
        {"server moved", 0x9D},
    };
    for (const auto& [name, reason] : reasons) {
        SCOPED_TRACE(name);
        kit::log::clearCaptured();
        TinyBroker broker;
        ASSERT_NE(broker.port(), 0);
        auto connection = connectTo(broker);

        broker.disconnectLatest(reason);
        const std::string ends =
            "chat broker 127.0.0.1:" + std::to_string(broker.port()) + ": the user connected elsewhere, this connection ends";
        ASSERT_TRUE(pumpUntil(broker, [&] { return loggedWith(ends) > 0; }));
        EXPECT_EQ(loggedWith(ends), 1);
        EXPECT_FALSE(connection->connected());
        EXPECT_EQ(broker.connects(), 1);
    }
}

// A passing reason is the broker's "not now": the connection comes back
// a second later on the app's clock, joins its room again and carries a
// line.
TEST_F(ChatSentAwayTest, AfterADisconnectForAPassingReasonTheConnectionComesBackAndCarriesALine) {
    const std::vector<std::pair<const char*, std::uint8_t>> reasons = {
        {"unspecified", 0x80}, {"server busy", 0x89}, {"server shutting down", 0x8B}, {"keep-alive timeout", 0x8D},
    };
    for (const auto& [name, reason] : reasons) {
        SCOPED_TRACE(name);
        kit::log::clearCaptured();
        // The reconnect's wait is read off the clock's next timer: the case
        // before left none.
        ASSERT_LT(loop.nextFireTime(), 0);
        TinyBroker broker;
        ASSERT_NE(broker.port(), 0);
        auto connection = connectTo(broker, "road-trip");

        broker.disconnectLatest(reason);
        ASSERT_TRUE(pumpUntil(broker, [&] { return !connection->inRoom("road-trip"); }));
        EXPECT_EQ(reconnectWait(*connection, &broker), 1);
        ASSERT_TRUE(pumpUntil(broker, [&] { return connection->inRoom("road-trip"); }));
        EXPECT_TRUE(connection->connected());
        EXPECT_EQ(broker.connects(), 2);

        std::string outcome;
        connection->send("road-trip", kit::chat::Envelope{"又连上了", "", "2001", "", ""}, [&] { outcome = "sent"; },
                         [&](int code) { outcome = "error " + std::to_string(code); });
        ASSERT_TRUE(pumpUntil(broker, [&] { return !outcome.empty(); }));
        EXPECT_EQ(outcome, "sent");
        const auto& published = broker.published();
        const std::string topic = kit::chat::roomTopic("road-trip", "2001");
        const auto line = std::find_if(published.begin(), published.end(), [&](const auto& p) { return p.first == topic; });
        ASSERT_NE(line, published.end());
        const auto envelope = kit::chat::decodeEnvelope(line->second);
        ASSERT_TRUE(envelope);
        EXPECT_EQ(envelope->text, "又连上了");
        EXPECT_EQ(loggedWith("this connection ends"), 0);
    }
}

// A connection let go leaves nothing on the app's clock, whether its
// reconnect is still to come or it is back and its run of closings open.
TEST_F(ChatSentAwayTest, AConnectionLetGoLeavesNoTimerBehind) {
    for (const bool back : {false, true}) {
        SCOPED_TRACE(back ? "back up" : "reconnect to come");
        TinyBroker broker;
        ASSERT_NE(broker.port(), 0);
        auto connection = connectTo(broker, "road-trip");
        broker.disconnectLatest(0x89);
        ASSERT_TRUE(pumpUntil(broker, [&] { return !connection->inRoom("road-trip"); }));
        if (back) {
            EXPECT_EQ(reconnectWait(*connection, &broker), 1);
            ASSERT_TRUE(pumpUntil(broker, [&] { return connection->inRoom("road-trip"); }));
        } else {
            ASSERT_TRUE(loop.runUntil([&] { return loop.nextFireTime() >= 0; }, kit::testing::kRealWait));
        }
        EXPECT_GE(loop.nextFireTime(), 0);
        connection.reset();
        EXPECT_LT(loop.nextFireTime(), 0);
    }
}

// A broker shutting down may not take the reconnect yet: the connection
// tries again, as after a drop, until it is back.
TEST_F(ChatSentAwayTest, AfterABrokerShutsDownTheConnectionTriesAgainUntilItIsBack) {
    auto broker = std::make_unique<TinyBroker>();
    const int port = broker->port();
    ASSERT_NE(port, 0);
    auto connection = connectTo(*broker, "road-trip");

    broker->disconnectLatest(0x8B);
    ASSERT_TRUE(pumpUntil(*broker, [&] { return !connection->inRoom("road-trip"); }));
    broker.reset();
    EXPECT_EQ(reconnectWait(*connection), 1);
    ASSERT_TRUE(loop.runUntil([&] { return loggedWith(", trying again") > 0; }, kit::testing::kRealWait))
        << testing::PrintToString(kit::log::captured());
    EXPECT_FALSE(connection->inRoom("road-trip"));

    TinyBroker back(port);
    ASSERT_EQ(back.port(), port);
    EXPECT_EQ(reconnectWait(*connection, &back), 2);
    ASSERT_TRUE(pumpUntil(back, [&] { return connection->inRoom("road-trip"); }));
    EXPECT_EQ(back.connects(), 1);
}

// A broker that closes each connection for now right after it takes it: the
// reconnects wait twice as long each time, up to the longest step, and the
// run is logged once; once a connection stays up that long, the run ends
// with its count, and the next closing starts again at the first step.
TEST_F(ChatSentAwayTest, ABrokerThatKeepsClosingForNowIsGivenLongerEachTime) {
    kit::log::clearCaptured();
    TinyBroker broker;
    ASSERT_NE(broker.port(), 0);
    auto connection = connectTo(broker, "road-trip");
    broker.setBusy(true);
    broker.disconnectLatest(0x89);
    std::vector<double> waits;
    for (int i = 0; i < 8; ++i) waits.push_back(reconnectWait(*connection, &broker));
    EXPECT_EQ(waits, (std::vector<double>{1, 2, 4, 8, 16, 32, 32, 32}));
    ASSERT_TRUE(pumpUntil(broker, [&] { return broker.connects() == 9; }));
    EXPECT_EQ(loggedWith("closed this connection for now"), 1) << testing::PrintToString(kit::log::captured());

    broker.setBusy(false);
    EXPECT_EQ(reconnectWait(*connection, &broker), 32);
    ASSERT_TRUE(pumpUntil(broker, [&] { return connection->inRoom("road-trip"); }));
    loop.advance(32);
    EXPECT_EQ(loggedWith("the connection stays up again, after 9 closings for now in a row"), 1)
        << testing::PrintToString(kit::log::captured());

    broker.disconnectLatest(0x89);
    EXPECT_EQ(reconnectWait(*connection, &broker), 1);
    ASSERT_TRUE(pumpUntil(broker, [&] { return connection->inRoom("road-trip"); }));
    EXPECT_EQ(loggedWith("closed this connection for now"), 2);
    EXPECT_EQ(broker.connects(), 11);
}

}  // namespace
