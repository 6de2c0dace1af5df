// Chat rooms on the real broker: the signed-in messaging client and other
// members' connections hear each other, counts follow who is in a room
// (a member whose connection dies included), a burst arrives as one
// delivery, the errors that make a room screen join again, and a connection
// that its user's newer one replaced ends while one that merely lost its
// link comes back.

#include <gtest/gtest.h>
#include <mosquitto.h>
#include <mqtt_protocol.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "kit/foundation/Log.h"
#include "kit/foundation/RunLoop.h"
#include "kit/services/ChatEnvelope.h"
#include "kit/services/ChatRoomConnection.h"
#include "kit/services/MessagingClient.h"
#include "kit/testing/RealWait.h"
#include "tests/kit/services/ServicesTest.h"
#include "tests/kit/services/SharedLiveServers.h"

namespace {

using kit::ChatRoomConnection;
using kit::ChatRoomError;
using kit::MessagingClient;

struct Inbox : kit::MessagingReceiveDelegate {
    std::vector<kit::MessagingMessage> messages;
    std::vector<int> lefts;
    void messagingMessageReceived(const kit::MessagingMessage& m, int left) override {
        messages.push_back(m);
        lefts.push_back(left);
    }
};

// A hostile client that speaks MQTT itself, whatever topics and envelopes it
// likes, on its own thread-less connection.
class RawClient {
public:
    explicit RawClient(const std::string& clientId) : m_(mosquitto_new(clientId.c_str(), true, this)) {
        mosquitto_int_option(m_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
        mosquitto_connect_v5_callback_set(m_, [](mosquitto*, void* self, int rc, int, const mosquitto_property*) {
            static_cast<RawClient*>(self)->connack_ = rc;
        });
        mosquitto_publish_v5_callback_set(m_, [](mosquitto*, void* self, int, int reason, const mosquitto_property*) {
            static_cast<RawClient*>(self)->puback_ = reason;
        });
    }
    ~RawClient() {
        mosquitto_disconnect(m_);
        mosquitto_destroy(m_);
    }
    // The broker's answer to signing in (0: accepted), -1 for none.
    int connect(int port, const char* user, const char* password) {
        mosquitto_username_pw_set(m_, user, password);
        if (mosquitto_connect(m_, "127.0.0.1", port, 10) != MOSQ_ERR_SUCCESS) return -1;
        connack_ = -1;
        pump([&] { return connack_ >= 0; });
        return connack_;
    }
    // The broker's answer to a QoS 1 publish (below 0x80: taken), -1 for none.
    int publish(const std::string& topic, const std::string& body, bool retain = false) {
        puback_ = -1;
        if (mosquitto_publish_v5(m_, nullptr, topic.c_str(), int(body.size()), body.data(), 1, retain, nullptr) !=
            MOSQ_ERR_SUCCESS) {
            return -1;
        }
        pump([&] { return puback_ >= 0; });
        return puback_;
    }
    // From now on, what the broker sends under the filter is in heard(): topic and body.
    bool subscribe(const std::string& filter) {
        heard_.clear();
        mosquitto_message_v5_callback_set(m_, [](mosquitto*, void* self, const mosquitto_message* m, const mosquitto_property*) {
            static_cast<RawClient*>(self)->heard_.emplace_back(
                m->topic, std::string(static_cast<const char*>(m->payload), std::size_t(m->payloadlen)));
        });
        return mosquitto_subscribe(m_, nullptr, filter.c_str(), 1) == MOSQ_ERR_SUCCESS;
    }
    const std::vector<std::pair<std::string, std::string>>& heard() const { return heard_; }
    // The first topic of what the broker keeps under a filter (any user may read the presences).
    std::string firstTopicUnder(const std::string& filter) {
        if (!subscribe(filter)) return {};
        pump([&] { return !heard_.empty(); });
        return heard_.empty() ? std::string() : heard_.front().first;
    }
    // Runs the connection until done() holds, within the wait's bound.
    template <class Done>
    bool pump(Done done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kit::testing::kRealWait);
        while (!done() && std::chrono::steady_clock::now() < deadline) mosquitto_loop(m_, 20, 1);
        return done();
    }

private:
    mosquitto* m_;
    int connack_ = -1;
    int puback_ = -1;
    std::vector<std::pair<std::string, std::string>> heard_;
};

class ChatRoomsTest : public kit::testsupport::ServicesTest {
protected:
    kit::RunLoop& loop = kit::RunLoop::main();
    MessagingClient& im = MessagingClient::shared();
    std::shared_ptr<Inbox> inbox = std::make_shared<Inbox>();
    backend::LiveServers* servers = nullptr;
    std::map<const ChatRoomConnection*, std::string> users;  // member() connections -> their user

    void SetUp() override {
        ServicesTest::SetUp();
        servers = &kit::testsupport::sharedLiveServers();
        ASSERT_TRUE(servers->running());
        kit::testsupport::useLiveServers(*servers);
        im.init("k7m2p9x4q1w8r");
        im.setReceiveMessageDelegate(inbox);
        kit::testsupport::issueChatToken(*servers, "tok-alice", "10086");
        bool connected = false;
        im.connect("tok-alice", [&](const std::string&) { connected = true; }, {}, {});
        ASSERT_TRUE(loop.runUntil([&] { return connected && im.chatRooms() && im.chatRooms()->connected(); },
                                  kit::testing::kRealWait));
    }
    void TearDown() override {
        im.reset();
        ServicesTest::TearDown();
    }

    // Another member: a connection of its own to the same broker.
    std::unique_ptr<ChatRoomConnection> member(const std::string& userId, kit::ChatHandOverLimits limits = {}) {
        auto c = kit::testsupport::chatMember(*servers, userId, limits);
        users[c.get()] = userId;
        bool up = false;
        c->connect([&] { up = true; });
        EXPECT_TRUE(loop.runUntil([&] { return up; }, kit::testing::kRealWait));
        return c;
    }
    // Runs the call and waits for its answer: "ok" or the error code.
    template <class Call>
    std::string answer(Call call) {
        std::string result;
        call([&] { result = "ok"; }, [&](int code) { result = std::to_string(code); });
        loop.runUntil([&] { return !result.empty(); }, kit::testing::kRealWait);
        return result;
    }
    // Joins as a member the stand-in let into the room.
    std::string join(const std::string& room) {
        servers->admitToRoom("10086", room);
        return answer([&](auto ok, auto failed) { im.joinChatRoom(room, -1, ok, failed); });
    }
    std::string join(ChatRoomConnection& c, const std::string& room) {
        if (auto it = users.find(&c); it != users.end()) servers->admitToRoom(it->second, room);
        return answer([&](auto ok, auto failed) { c.join(room, ok, failed); });
    }
    std::string send(const std::string& room, const std::string& text, const std::string& extra = "") {
        return answer([&](auto ok, auto failed) {
            im.sendTextMessage(
                room, text, extra, kit::MessagingUserInfo{"10086", "晴川", "http://img.test/a.jpg"},
                [ok](std::int64_t) { ok(); }, [failed](int code, std::int64_t) { failed(code); });
        });
    }
    std::string send(ChatRoomConnection& c, const std::string& room, const std::string& text) {
        return answer([&](auto ok, auto failed) { c.send(room, kit::chat::Envelope{text, "", "2001", "阿远", ""}, ok, failed); });
    }
    int count(const std::string& room) {
        int n = -1;
        im.getChatRoomInfo(room, 0, 1, [&](int total) { n = total; }, [&](int) { n = -2; });
        loop.runUntil([&] { return n != -1; }, kit::testing::kRealWait);
        return n;
    }
    // How many log lines since the test began are the line.
    static long logged(const std::string& line) {
        const auto lines = kit::log::captured();
        return long(std::count(lines.begin(), lines.end(), line));
    }
    // Counts change when presences arrive: wait (bounded) for the expected one.
    bool countBecomes(const std::string& room, int expected) {
        return loop.runUntil([&] { return im.chatRooms()->memberCount(room) == expected; }, kit::testing::kRealWait) &&
               count(room) == expected;
    }
};

TEST_F(ChatRoomsTest, MembersHearEachOtherAndOnlyInTheirOwnRoom) {
    // Ids that are topic syntax stay in their own room.
    const std::string room = "live/8#+";
    auto other = member("2001");
    auto elsewhere = member("2002");
    std::vector<std::pair<std::string, int>> heard, heardElsewhere;
    other->setReceiver([&](const kit::ChatRoomMessage& m, int) { heard.emplace_back(m.envelope.text, 0); });
    elsewhere->setReceiver([&](const kit::ChatRoomMessage& m, int) { heardElsewhere.emplace_back(m.envelope.text, 0); });

    ASSERT_EQ(join(room), "ok");
    ASSERT_EQ(join(*other, room), "ok");
    ASSERT_EQ(join(*elsewhere, "live"), "ok");
    ASSERT_EQ(join(*elsewhere, "live/8"), "ok");

    std::vector<kit::ChatRoomMessage> full;
    other->setReceiver([&](const kit::ChatRoomMessage& m, int) { full.push_back(m); });
    EXPECT_EQ(send(room, "主播好", R"({"barrage":"YES"})"), "ok");
    ASSERT_TRUE(loop.runUntil([&] { return !full.empty(); }, kit::testing::kRealWait));
    EXPECT_EQ(full[0].roomId, room);
    EXPECT_EQ(full[0].envelope.text, "主播好");
    EXPECT_EQ(full[0].envelope.extra, R"({"barrage":"YES"})");
    EXPECT_EQ(full[0].envelope.senderUserId, "10086");
    EXPECT_EQ(full[0].envelope.senderName, "晴川");
    EXPECT_EQ(full[0].envelope.senderPortraitUri, "http://img.test/a.jpg");

    EXPECT_EQ(send(*other, room, "欢迎"), "ok");
    ASSERT_TRUE(loop.runUntil([&] { return !inbox->messages.empty(); }, kit::testing::kRealWait));
    EXPECT_EQ(inbox->messages[0].text, "欢迎");
    EXPECT_EQ(inbox->messages[0].chatRoomId, room);
    EXPECT_EQ(inbox->messages[0].sender.name, "阿远");
    EXPECT_EQ(inbox->lefts[0], 0);

    // Nobody hears their own messages, and the other rooms heard nothing:
    // one more message, sent once "欢迎" was in, comes after anything they
    // would have heard.
    EXPECT_EQ(send(room, "收到"), "ok");
    ASSERT_TRUE(loop.runUntil([&] { return full.size() >= 2; }, kit::testing::kRealWait));
    EXPECT_EQ(full.size(), 2u);
    EXPECT_EQ(full.back().envelope.text, "收到");
    EXPECT_EQ(inbox->messages.size(), 1u);
    EXPECT_TRUE(heardElsewhere.empty());
}

TEST_F(ChatRoomsTest, CountsFollowJoinsQuitsAndAMemberWhoseConnectionDies) {
    const std::string room = "count-room";
    EXPECT_EQ(count(room), 0);
    ASSERT_EQ(join(room), "ok");
    EXPECT_EQ(count(room), 1);
    auto b = member("2001");
    auto c = member("2002");
    ASSERT_EQ(join(*b, room), "ok");
    ASSERT_EQ(join(*c, room), "ok");
    ASSERT_EQ(join(*c, "another-room"), "ok");
    EXPECT_TRUE(countBecomes(room, 3));
    EXPECT_TRUE(countBecomes("another-room", 1));

    EXPECT_EQ(answer([&](auto ok, auto failed) { b->quit(room, ok, failed); }), "ok");
    EXPECT_TRUE(countBecomes(room, 2));

    // c's network goes: its will clears its presence from both rooms.
    c->severForTesting();
    EXPECT_TRUE(countBecomes(room, 1));
    EXPECT_TRUE(countBecomes("another-room", 0));

    // A member that leaves for good (its connection closed) counts no more either.
    ASSERT_EQ(join(*b, room), "ok");
    EXPECT_TRUE(countBecomes(room, 2));
    b.reset();
    EXPECT_TRUE(countBecomes(room, 1));
    EXPECT_EQ(answer([&](auto ok, auto failed) { im.quitChatRoom(room, ok, failed); }), "ok");
    EXPECT_TRUE(countBecomes(room, 0));
}

TEST_F(ChatRoomsTest, ABurstArrivesInOrderAsOneDeliveryEndingAtZero) {
    const std::string room = "burst";
    ASSERT_EQ(join(room), "ok");
    auto b = member("2001");
    ASSERT_EQ(join(*b, room), "ok");
    constexpr int kBurst = 200;
    int acked = 0;
    for (int i = 0; i < kBurst; ++i) {
        b->send(room, kit::chat::Envelope{std::to_string(i), "", "2001", "阿远", ""}, [&] { ++acked; }, {});
    }
    ASSERT_TRUE(loop.runUntil([&] { return int(inbox->messages.size()) == kBurst && acked == kBurst; },
                              kit::testing::kRealWait));
    for (int i = 0; i < kBurst; ++i) EXPECT_EQ(inbox->messages[std::size_t(i)].text, std::to_string(i));
    EXPECT_EQ(inbox->lefts.back(), 0);
    // Every delivery counts down to 0: a left of 0 is always followed by a new delivery.
    for (std::size_t i = 1; i < inbox->lefts.size(); ++i) {
        if (inbox->lefts[i - 1] != 0) {
            EXPECT_EQ(inbox->lefts[i], inbox->lefts[i - 1] - 1) << i;
        }
    }
}

TEST_F(ChatRoomsTest, ErrorsSayWhyAndALostMembershipIsJoinedAgain) {
    struct Case {
        const char* what;
        std::string outcome;
        int expected;
    };
    const std::string big(kit::chat::kMaxPacketBytes, 'x');
    ASSERT_EQ(join("joined"), "ok");
    const Case cases[] = {
        {"send before joining", send("never-joined", "hi"), ChatRoomError::NotInChatRoom},
        {"quit before joining",
         answer([&](auto ok, auto failed) { im.quitChatRoom("never-joined", ok, failed); }),
         ChatRoomError::NotInChatRoom},
        {"empty room id", join(""), ChatRoomError::InvalidRoom},
        {"message over the packet limit", send("joined", big), ChatRoomError::MessageTooLarge},
    };
    for (const Case& c : cases) EXPECT_EQ(c.outcome, std::to_string(c.expected)) << c.what;

    // The connection drops: the room is lost while it is down.
    const std::string room = "flaky";
    ASSERT_EQ(join(room), "ok");
    auto b = member("2001");
    ASSERT_EQ(join(*b, room), "ok");
    EXPECT_TRUE(countBecomes(room, 2));
    im.chatRooms()->severForTesting();
    ASSERT_TRUE(loop.runUntil([&] { return !im.chatRooms()->connected(); }, kit::testing::kRealWait));
    EXPECT_EQ(send(room, "lost?"), std::to_string(ChatRoomError::MembershipLost));
    // The library reconnects by itself and the connection is back in its room
    // at once: it hears and is heard without joining again.
    ASSERT_TRUE(loop.runUntil([&] { return im.chatRooms()->connected() && im.chatRooms()->inRoom(room); },
                              kit::testing::kRealWait));
    std::vector<std::string> heard;
    b->setReceiver([&](const kit::ChatRoomMessage& m, int) { heard.push_back(m.envelope.text); });
    EXPECT_EQ(send(room, "back"), "ok");
    EXPECT_EQ(send(room, "again"), "ok");
    ASSERT_TRUE(loop.runUntil([&] { return heard.size() == 2; }, kit::testing::kRealWait));
    EXPECT_EQ(heard, (std::vector<std::string>{"back", "again"}));
    EXPECT_EQ(send(*b, room, "welcome back"), "ok");
    ASSERT_TRUE(loop.runUntil([&] { return !inbox->messages.empty(); }, kit::testing::kRealWait));
    EXPECT_EQ(inbox->messages.back().text, "welcome back");
    EXPECT_TRUE(countBecomes(room, 2));
}

// Every user can read the others' client ids in the presences; naming one
// under one's own account gets a connection of one's own, and the member
// whose id it was stays connected and in its room.
TEST_F(ChatRoomsTest, AnotherUsersClientIdTakesOverNothing) {
    const std::string room = "victim-room";
    ASSERT_EQ(join(room), "ok");
    auto victim = member("2001");
    ASSERT_EQ(join(*victim, room), "ok");
    std::vector<std::string> heard;
    victim->setReceiver([&](const kit::ChatRoomMessage& m, int) { heard.push_back(m.envelope.text); });
    ASSERT_TRUE(servers->grantChat("2666", "tok-2666"));
    ASSERT_TRUE(countBecomes(room, 2));
    std::string victimId;
    {
        RawClient spy("spy");
        ASSERT_EQ(spy.connect(servers->brokerPort(), "2666", "tok-2666"), 0);
        const std::string topic = spy.firstTopicUnder("presence/2001/+");
        ASSERT_FALSE(topic.empty());
        victimId = topic.substr(topic.rfind('/') + 1);
    }
    constexpr int kTries = 20;
    for (int i = 0; i < kTries; ++i) {
        RawClient attacker(victimId);
        ASSERT_EQ(attacker.connect(servers->brokerPort(), "2666", "tok-2666"), 0);
        EXPECT_EQ(send(room, "msg " + std::to_string(i)), "ok");
        // Its presence can only be its own user's.
        EXPECT_GE(attacker.publish(kit::chat::presenceTopic("2001", victimId), "", true), 0x80);
    }
    ASSERT_TRUE(loop.runUntil([&] { return int(heard.size()) == kTries; }, kit::testing::kRealWait)) << heard.size();
    EXPECT_EQ(heard.front(), "msg 0");
    EXPECT_EQ(heard.back(), "msg " + std::to_string(kTries - 1));
    EXPECT_TRUE(victim->connected());
    EXPECT_TRUE(countBecomes(room, 2));

    // The user's own newer connection does replace it, and the older one stays down.
    auto newer = member("2001");
    ASSERT_TRUE(loop.runUntil([&] { return !victim->connected(); }, kit::testing::kRealWait));
    ASSERT_EQ(join(*newer, room), "ok");
    heard.clear();
    EXPECT_EQ(send(room, "to the newer"), "ok");
    std::vector<std::string> heardByNewer;
    newer->setReceiver([&](const kit::ChatRoomMessage& m, int) { heardByNewer.push_back(m.envelope.text); });
    EXPECT_EQ(send(room, "again"), "ok");
    ASSERT_TRUE(loop.runUntil([&] { return !heardByNewer.empty(); }, kit::testing::kRealWait));
    // The older one stays down past the library's reconnect delay: this
    // connection, cut after the older one was replaced, waits that delay too
    // before it is back, and meanwhile neither of the two may come and go.
    bool olderBack = false, newerDropped = false;
    auto watch = [&] {
        olderBack = olderBack || victim->connected();
        newerDropped = newerDropped || !newer->connected();
    };
    im.chatRooms()->severForTesting();
    ASSERT_TRUE(loop.runUntil([&] { return watch(), !im.chatRooms()->connected(); }, kit::testing::kRealWait));
    ASSERT_TRUE(loop.runUntil([&] { return watch(), im.chatRooms()->connected() && im.chatRooms()->inRoom(room); },
                              kit::testing::kRealWait));
    heardByNewer.clear();
    EXPECT_EQ(send(room, "after the delay"), "ok");
    ASSERT_TRUE(loop.runUntil([&] { return watch(), !heardByNewer.empty(); }, kit::testing::kRealWait))
        << "older came back: " << olderBack << ", newer dropped: " << newerDropped;
    // The older one found out and ended.
    const std::string ended = "chat broker 127.0.0.1:" + std::to_string(servers->brokerPort()) +
                              ": the user connected elsewhere, this connection ends";
    ASSERT_TRUE(loop.runUntil([&] { return watch(), logged(ended) == 1; }, kit::testing::kRealWait)) << logged(ended);
    watch();
    EXPECT_FALSE(newerDropped) << "no fight between the two";
    EXPECT_FALSE(olderBack);
    EXPECT_TRUE(newer->connected());
    EXPECT_FALSE(victim->connected());
    EXPECT_TRUE(heard.empty());
}

// The user was issued a new token (signing in elsewhere, or anyone asking
// the account service for it): the broker takes only that one, so this
// connection's reconnect is refused and it ends rather than knock for ever.
// The broker closed it without its will, yet no presence keeps the user in
// the room; a connection with the new token is in the room and heard.
TEST_F(ChatRoomsTest, AReconnectRefusedForAReplacedTokenEndsTheConnectionAndItsPresence) {
    const std::string room = "replaced-room";
    ASSERT_EQ(join(room), "ok");
    auto older = member("2001");
    ASSERT_EQ(join(*older, room), "ok");
    ASSERT_TRUE(countBecomes(room, 2));
    kit::log::clearCaptured();

    ASSERT_TRUE(servers->grantChat("2001", "tok-2001-again"));
    const std::string broker = "chat broker 127.0.0.1:" + std::to_string(servers->brokerPort());
    ASSERT_TRUE(loop.runUntil([&] { return logged(broker + ": the user connected elsewhere, this connection ends") == 1; },
                              kit::testing::kRealWait))
        << testing::PrintToString(kit::log::captured());
    const auto lines = kit::log::captured();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string& l) { return l.rfind(broker + " refused the connection", 0) == 0; }),
              1);
    EXPECT_FALSE(older->connected());
    EXPECT_EQ(join(*older, room), std::to_string(ChatRoomError::NotConnected));
    EXPECT_TRUE(countBecomes(room, 1));

    ChatRoomConnection newer("127.0.0.1", servers->brokerPort(), "2001", "tok-2001-again");
    bool up = false;
    newer.connect([&] { up = true; });
    ASSERT_TRUE(loop.runUntil([&] { return up; }, kit::testing::kRealWait));
    ASSERT_EQ(join(newer, room), "ok");
    std::vector<std::string> heard;
    newer.setReceiver([&](const kit::ChatRoomMessage& m, int) { heard.push_back(m.envelope.text); });
    EXPECT_EQ(send(room, "换了令牌也听得到"), "ok");
    ASSERT_TRUE(loop.runUntil([&] { return !heard.empty(); }, kit::testing::kRealWait));
    EXPECT_EQ(heard, std::vector<std::string>{"换了令牌也听得到"});
    EXPECT_TRUE(countBecomes(room, 2));
}

// A user's watch signs in under a name of its own with the user's token: it
// takes the place of none of the user's connections, reads the user's owner
// record and nothing else, and writes nothing.
TEST_F(ChatRoomsTest, AUsersWatchReadsOnlyItsUsersOwnerRecordAndWritesNothing) {
    const std::string room = "watched-room";
    const int port = servers->brokerPort();
    ASSERT_EQ(join(room), "ok");
    auto owner = member("2001");
    ASSERT_EQ(join(*owner, room), "ok");
    auto other = member("2002");
    ASSERT_EQ(join(*other, room), "ok");
    ASSERT_TRUE(countBecomes(room, 3));
    const std::string watch = kit::chat::watchUserId("2001");
    struct SignIn {
        std::string user;
        const char* password;
        bool taken;
    };
    for (const SignIn& c : {SignIn{watch, "tok-2001", true}, SignIn{watch, "tok-2002", false},
                            SignIn{kit::chat::watchUserId("2002"), "tok-2001", false},
                            SignIn{kit::chat::watchUserId("2001~watch"), "tok-2001", false}}) {
        RawClient client("watch-sign-in");
        EXPECT_EQ(client.connect(port, c.user.c_str(), c.password) == 0, c.taken) << c.user << " " << c.password;
    }

    RawClient reader(watch);
    ASSERT_EQ(reader.connect(port, watch.c_str(), "tok-2001"), 0);
    ASSERT_TRUE(reader.subscribe("#"));
    // Said after the watch signed in: the owner still hears it, so its place was not taken.
    bool ownerDropped = false;
    std::vector<std::string> heardByOwner;
    owner->setReceiver([&](const kit::ChatRoomMessage& m, int) { heardByOwner.push_back(m.envelope.text); });
    EXPECT_EQ(send(room, "the watch is in"), "ok");
    ASSERT_TRUE(loop.runUntil([&] { return (ownerDropped = ownerDropped || !owner->connected()), !heardByOwner.empty(); },
                              kit::testing::kRealWait));
    EXPECT_FALSE(ownerDropped);

    // What it may write: nothing, its own name's topics and its user's included.
    for (const std::string& topic :
         {kit::chat::ownerTopic("2001"), kit::chat::ownerTopic(watch), kit::chat::presenceTopic(watch, watch),
          kit::chat::presenceTopic("2001", "2001"), kit::chat::roomTopic(watch, watch), kit::chat::roomTopic(room, watch),
          kit::chat::roomTopic(room, "2001"), kit::chat::roomTopic("2001", "2001")}) {
        EXPECT_GE(reader.publish(topic, "x", true), 0x80) << topic;
    }

    // What it reads: the owner's record, kept for it, and then the user's
    // next connection's own.  That comes last, after all the rest it would
    // have heard: the others' records, presences and rooms, which it does not.
    // (The owner leaves first: replaced, it would ask the record as this
    // watch, whose place that takes.)
    owner.reset();
    auto newer = member("2001");
    ASSERT_TRUE(reader.pump([&] {
        return std::count_if(reader.heard().begin(), reader.heard().end(),
                             [](const auto& h) { return h.first == "owner/2001"; }) == 2;
    }));
    std::string topics;
    for (const auto& [topic, body] : reader.heard()) topics += topic + " ";
    ASSERT_EQ(reader.heard().size(), 2u) << topics;
    EXPECT_EQ(reader.heard()[0].first, kit::chat::ownerTopic("2001"));
    EXPECT_EQ(reader.heard()[1].first, kit::chat::ownerTopic("2001"));
    EXPECT_FALSE(reader.heard()[0].second.empty());
    EXPECT_NE(reader.heard()[0].second, reader.heard()[1].second) << "each connection's record is its own";
}

TEST_F(ChatRoomsTest, ABrokerThatDiesAnswersWithErrorsAndNothingHangs) {
    // A broker of this test's own, so the shared one lives on.
    backend::LiveServers own;
    ASSERT_TRUE(own.start()) << own.error();
    auto a = kit::testsupport::chatMember(own, "10086");
    ASSERT_TRUE(own.admitToRoom("10086", "doomed"));
    bool up = false;
    a->connect([&] { up = true; });
    ASSERT_TRUE(loop.runUntil([&] { return up; }, kit::testing::kRealWait));
    ASSERT_EQ(join(*a, "doomed"), "ok");
    own.killBroker();
    ASSERT_TRUE(loop.runUntil([&] { return !a->connected(); }, kit::testing::kRealWait));
    EXPECT_EQ(send(*a, "doomed", "anyone?"), std::to_string(ChatRoomError::MembershipLost));
    EXPECT_EQ(join(*a, "doomed"), std::to_string(ChatRoomError::NotConnected));
    a.reset();  // returns although the broker is gone

    // A broker that is not there at all.
    auto nowhere = std::make_unique<ChatRoomConnection>("127.0.0.1", backend::LiveServers::freePort(), "10086", "t");
    int failedWith = 0;
    nowhere->connect({}, [&](int code) { failedWith = code; });
    ASSERT_TRUE(loop.runUntil([&] { return failedWith != 0; }, kit::testing::kRealWait));
    EXPECT_EQ(failedWith, ChatRoomError::NotConnected);
    EXPECT_EQ(join(*nowhere, "x"), std::to_string(ChatRoomError::NotConnected));
}

// A restarted broker keeps no owner records: a connection that finds none
// comes back into its rooms rather than taking itself for replaced.
TEST_F(ChatRoomsTest, AfterABrokerRestartTheConnectionComesBackAndIsHeard) {
    backend::LiveServers own;
    ASSERT_TRUE(own.start()) << own.error();
    const std::string room = "restarted";
    ASSERT_TRUE(own.admitToRoom("10086", room));
    ASSERT_TRUE(own.admitToRoom("2001", room));
    auto connect = [&](const std::string& user) {
        auto c = kit::testsupport::chatMember(own, user);
        bool up = false;
        c->connect([&] { up = true; });
        EXPECT_TRUE(loop.runUntil([&] { return up; }, kit::testing::kRealWait)) << user;
        EXPECT_EQ(answer([&](auto ok, auto failed) { c->join(room, ok, failed); }), "ok") << user;
        return c;
    };
    auto a = connect("10086");
    auto b = connect("2001");
    kit::log::clearCaptured();

    ASSERT_TRUE(own.restartBroker()) << own.error();
    ASSERT_TRUE(loop.runUntil([&] { return !a->connected(); }, kit::testing::kRealWait));
    ASSERT_TRUE(loop.runUntil([&] { return a->connected() && a->inRoom(room) && b->connected() && b->inRoom(room); },
                              kit::testing::kRealWait))
        << "a: " << a->connected() << " " << a->inRoom(room) << ", b: " << b->connected() << " " << b->inRoom(room);
    std::vector<std::string> heard;
    a->setReceiver([&](const kit::ChatRoomMessage& m, int) { heard.push_back(m.envelope.text); });
    EXPECT_EQ(send(*b, room, "又连上了"), "ok");
    ASSERT_TRUE(loop.runUntil([&] { return !heard.empty(); }, kit::testing::kRealWait));
    EXPECT_EQ(heard, std::vector<std::string>{"又连上了"});
    for (const std::string& line : kit::log::captured()) {
        EXPECT_EQ(line.find("this connection ends"), std::string::npos) << line;
    }
}

TEST_F(ChatRoomsTest, OnlyGrantedUsersConnectAndEachSpeaksAndCountsOnlyAsItself) {
    const int port = servers->brokerPort();
    ASSERT_TRUE(servers->grantChat("2666", "tok-2666"));
    struct SignIn {
        const char* user;
        const char* password;
        bool taken;
    };
    for (const SignIn& c : {SignIn{nullptr, nullptr, false}, SignIn{"10086", "guess", false},
                            SignIn{"9999", "tok-9999", false}, SignIn{"2666", "tok-10086", false},
                            SignIn{"2666", "tok-2666", true}}) {
        RawClient client("sign-in-check");
        EXPECT_EQ(client.connect(port, c.user, c.password) == 0, c.taken) << (c.user ? c.user : "anonymous");
    }

    const std::string room = "guarded";
    ASSERT_EQ(join(room), "ok");
    ASSERT_TRUE(servers->admitToRoom("2666", room));
    RawClient mallory("2666");
    ASSERT_EQ(mallory.connect(port, "2666", "tok-2666"), 0);
    const std::string forged = kit::chat::encodeEnvelope({"我是阿杰", "", "10086", "老司机阿杰", ""});
    // Under another user's topic level: the broker refuses it.
    EXPECT_GE(mallory.publish(kit::chat::roomTopic(room, "10086"), forged), 0x80);
    // Under its own, naming another sender: the broker passes it, the member drops it.
    EXPECT_LT(mallory.publish(kit::chat::roomTopic(room, "2666"), forged), 0x80);
    // Naming no one: it arrives as 2666's.
    EXPECT_LT(mallory.publish(kit::chat::roomTopic(room, "2666"), kit::chat::encodeEnvelope({"hello", "", "", "M", ""})),
              0x80);
    // The forged one went first on the same connection: it was dropped before this came.
    ASSERT_TRUE(loop.runUntil([&] { return !inbox->messages.empty(); }, kit::testing::kRealWait));
    ASSERT_EQ(inbox->messages.size(), 1u);
    EXPECT_EQ(inbox->messages[0].text, "hello");
    EXPECT_EQ(inbox->messages[0].sender.userId, "2666");

    // Presences: only its own, and however many it leaves, it is one member.
    const std::string presence = kit::chat::encodePresence("2666", {room});
    EXPECT_GE(mallory.publish(kit::chat::presenceTopic("10087", "2666"), presence, true), 0x80);
    EXPECT_GE(mallory.publish(kit::chat::presenceTopic("2666", "someone-else"), presence, true), 0x80);
    for (int i = 0; i < 40; ++i) {
        RawClient again("mallory-n" + std::to_string(i));
        ASSERT_EQ(again.connect(port, "2666", "tok-2666"), 0);
        EXPECT_LT(again.publish(kit::chat::presenceTopic("2666", "2666"), presence, true), 0x80);
    }
    EXPECT_TRUE(countBecomes(room, 2));
    // A presence published after those were taken arrives after them: once
    // it is in, they all are.
    auto later = member("2001");
    ASSERT_EQ(join(*later, room + "-later"), "ok");
    EXPECT_TRUE(countBecomes(room + "-later", 1));
    EXPECT_EQ(count(room), 2);
}

// A signed-in user the stand-in never let into a room neither hears it nor
// is heard in it; its own room and the presences stay open to it.
TEST_F(ChatRoomsTest, AUserNeverLetInNeitherReadsNorWritesTheRoom) {
    const std::string room = "members-only";
    ASSERT_EQ(join(room), "ok");
    ASSERT_TRUE(servers->grantChat("2666", "tok-2666"));
    {
        RawClient outsider("2666");
        ASSERT_EQ(outsider.connect(servers->brokerPort(), "2666", "tok-2666"), 0);
        const std::string said = kit::chat::encodeEnvelope({"let me in", "", "", "M", ""});
        EXPECT_GE(outsider.publish(kit::chat::roomTopic(room, "2666"), said), 0x80);
        EXPECT_LT(outsider.publish(kit::chat::roomTopic("2666", "2666"), said), 0x80) << "its own room";
        EXPECT_LT(outsider.publish(kit::chat::presenceTopic("2666", "2666"), "", true), 0x80);
    }

    // Its subscription is taken but nothing of the room reaches it: what the
    // member says in the outsider's own room afterwards is the first it hears.
    auto outsider = kit::testsupport::chatMember(*servers, "2666");
    bool up = false;
    outsider->connect([&] { up = true; });
    ASSERT_TRUE(loop.runUntil([&] { return up; }, kit::testing::kRealWait));
    std::vector<std::string> heard;
    outsider->setReceiver([&](const kit::ChatRoomMessage& m, int) { heard.push_back(m.envelope.text); });
    answer([&](auto ok, auto failed) { outsider->join(room, ok, failed); });
    ASSERT_EQ(answer([&](auto ok, auto failed) { outsider->join("2666", ok, failed); }), "ok");
    ASSERT_EQ(join("2666"), "ok");
    EXPECT_EQ(send(room, "members only"), "ok");
    EXPECT_EQ(send("2666", "in your room"), "ok");
    ASSERT_TRUE(loop.runUntil([&] { return !heard.empty(); }, kit::testing::kRealWait));
    EXPECT_EQ(heard, std::vector<std::string>{"in your room"});
    auto say = [&](const std::string& text) {
        return answer([&](auto ok, auto failed) {
            outsider->send(room, kit::chat::Envelope{text, "", "2666", "M", ""}, ok, failed);
        });
    };
    say("let me in");

    // Once let in, it hears and is heard; nothing it said before reached the room.
    ASSERT_TRUE(servers->admitToRoom("2666", room));
    heard.clear();
    EXPECT_EQ(send(room, "welcome"), "ok");
    ASSERT_TRUE(loop.runUntil([&] { return !heard.empty(); }, kit::testing::kRealWait));
    EXPECT_EQ(heard, std::vector<std::string>{"welcome"});
    EXPECT_EQ(say("let in"), "ok");
    ASSERT_TRUE(loop.runUntil([&] { return !inbox->messages.empty(); }, kit::testing::kRealWait));
    std::vector<std::string> inRoom;
    for (const auto& m : inbox->messages) {
        if (m.chatRoomId == room) inRoom.push_back(m.text);
    }
    EXPECT_EQ(inRoom, std::vector<std::string>{"let in"});
}

// A message the broker kept for a room is not shown to whoever joins later
// as if it had just been said; what is said after the join is.
TEST_F(ChatRoomsTest, ARetainedRoomMessageIsNotShownToALaterMember) {
    const std::string room = "retained-room";
    ASSERT_TRUE(servers->grantChat("2666", "tok-2666"));
    ASSERT_TRUE(servers->admitToRoom("2666", room));
    RawClient mallory("2666");
    ASSERT_EQ(mallory.connect(servers->brokerPort(), "2666", "tok-2666"), 0);
    mallory.publish(kit::chat::roomTopic(room, "2666"), kit::chat::encodeEnvelope({"kept for ever", "", "", "M", ""}),
                    true);
    kit::log::clearCaptured();
    ASSERT_EQ(join(room), "ok");
    EXPECT_LT(mallory.publish(kit::chat::roomTopic(room, "2666"), kit::chat::encodeEnvelope({"said now", "", "", "M", ""})),
              0x80);
    ASSERT_TRUE(loop.runUntil([&] { return !inbox->messages.empty(); }, kit::testing::kRealWait));
    ASSERT_EQ(inbox->messages.size(), 1u);
    EXPECT_EQ(inbox->messages[0].text, "said now");
    const auto logged = kit::log::captured();
    EXPECT_TRUE(std::any_of(logged.begin(), logged.end(),
                            [](const std::string& l) { return l.find("a retained message was dropped") != std::string::npos; }));
    // Clear what the broker keeps, so the shared broker holds nothing for later tests.
    mallory.publish(kit::chat::roomTopic(room, "2666"), "", true);
}

// A join's answer and what the broker sends after it keep their order while
// an earlier delivery still waits for a busy main loop: what is said in the
// room right after the join is heard, and the kept message is dropped as one
// kept, not unnoticed as a message of a room not joined.
TEST_F(ChatRoomsTest, WhatFollowsAJoinIsHeardWhileAnEarlierDeliveryWaits) {
    const std::string earlier = "joined-before", room = "joined-while-busy";
    ASSERT_TRUE(servers->grantChat("2666", "tok-2666"));
    ASSERT_TRUE(servers->admitToRoom("2666", earlier));
    ASSERT_TRUE(servers->admitToRoom("2666", room));
    ASSERT_TRUE(servers->admitToRoom("10086", room));
    ASSERT_EQ(join(earlier), "ok");
    RawClient mallory("2666");
    ASSERT_EQ(mallory.connect(servers->brokerPort(), "2666", "tok-2666"), 0);
    auto say = [&](const std::string& where, const std::string& text, bool keep = false) {
        return mallory.publish(kit::chat::roomTopic(where, "2666"), kit::chat::encodeEnvelope({text, "", "", "M", ""}), keep);
    };
    ASSERT_LT(say(room, "kept", true), 0x80);
    kit::log::clearCaptured();

    // The main loop is busy from here until the room has spoken.
    auto waiting = [&](std::size_t n) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kit::testing::kRealWait);
        while (im.chatRooms()->handOver().waiting < n && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return im.chatRooms()->handOver().waiting == n;
    };
    ASSERT_LT(say(earlier, "before the join"), 0x80);
    ASSERT_TRUE(waiting(1));
    std::string joined;
    im.joinChatRoom(room, -1, [&] { joined = "ok"; }, [&](int code) { joined = std::to_string(code); });
    ASSERT_TRUE(waiting(2)) << "the kept one comes with the join's answer";
    ASSERT_LT(say(room, "right after the join"), 0x80);
    ASSERT_TRUE(waiting(3));

    ASSERT_TRUE(loop.runUntil([&] { return joined == "ok" && inbox->messages.size() >= 2; }, kit::testing::kRealWait))
        << joined << " " << inbox->messages.size();
    EXPECT_EQ(inbox->messages[0].text, "before the join");
    EXPECT_EQ(inbox->messages[1].text, "right after the join");
    EXPECT_EQ(logged("chat room " + room + ": a retained message was dropped"), 1);
    // Clear what the broker keeps, so the shared broker holds nothing for later tests.
    mallory.publish(kit::chat::roomTopic(room, "2666"), "", true);
}

TEST_F(ChatRoomsTest, AFloodWhileTheMainLoopIsBusyKeepsTheNewestWithinTheBounds) {
    const std::string room = "flooded";
    const kit::ChatHandOverLimits limits{50, 256 << 10};
    auto listener = member("2001", limits);
    auto flooder = member("2002");
    ASSERT_EQ(join(*listener, room), "ok");
    ASSERT_EQ(join(*flooder, room), "ok");
    // The flooder's presence is in before the flood.
    ASSERT_TRUE(loop.runUntil([&] { return listener->memberCount(room) == 2; }, kit::testing::kRealWait));
    std::vector<std::string> heard;
    listener->setReceiver([&](const kit::ChatRoomMessage& m, int) { heard.push_back(m.envelope.text); });
    kit::log::clearCaptured();

    // The main loop is busy: nothing runs on it while the flood arrives.
    constexpr int kFlood = 400;
    const std::string pad(6000, 'x');
    for (int i = 0; i < kFlood; ++i) {
        flooder->send(room, kit::chat::Envelope{std::to_string(i), pad, "2002", "", ""}, {}, {});
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kit::testing::kRealWait);
    kit::ChatHandOverCounts counts;
    while (std::chrono::steady_clock::now() < deadline) {
        counts = listener->handOver();
        if (counts.waiting + counts.dropped >= std::size_t(kFlood)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(counts.waiting + counts.dropped, std::size_t(kFlood));
    EXPECT_LE(counts.waiting, limits.messages);
    EXPECT_LE(counts.waitingBytes, limits.bytes);
    EXPECT_GT(counts.dropped, 0u);

    // The loop comes back: the newest arrive in order, the oldest were dropped and said so.
    ASSERT_TRUE(loop.runUntil([&] { return heard.size() == counts.waiting; }, kit::testing::kRealWait));
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), std::to_string(kFlood - 1));
    EXPECT_EQ(heard.front(), std::to_string(kFlood - int(counts.waiting)));
    const std::string said = "chat rooms: " + std::to_string(counts.dropped) + " messages dropped while the main loop was busy";
    const auto lines = kit::log::captured();
    EXPECT_NE(std::find(lines.begin(), lines.end(), said), lines.end()) << said;
}

TEST(ChatEnvelopeTest, OnlyEnvelopesWithinTheLimitsAreRead) {
    struct Case {
        std::string bytes;
        bool reads;
    } cases[] = {
        {kit::chat::encodeEnvelope({"hi", "{}", "1", "A", ""}), true},
        {R"({"text":"hi"})", true},
        {"not json", false},
        {R"(["text"])", false},
        {R"({"text":5})", false},
        {R"({"text":"hi","sender":"me"})", false},
        {R"({"text":"hi","sender":{"name":{"a":{"b":{"c":{}}}}}})", false},
        {R"({"text":")" + std::string(kit::chat::kMaxPacketBytes, 'x') + R"("})", false},
    };
    for (const Case& c : cases) EXPECT_EQ(kit::chat::decodeEnvelope(c.bytes).has_value(), c.reads) << c.bytes.substr(0, 60);
    auto e = kit::chat::decodeEnvelope(kit::chat::encodeEnvelope({"你好", "x", "7", "名", "p"}));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->text, "你好");
    EXPECT_EQ(e->senderName, "名");

    EXPECT_EQ(kit::chat::roomTopic("a/b", "7"), "rooms/a%2Fb/messages/7");
    EXPECT_EQ(kit::chat::roomFilter("+#%"), "rooms/%2B%23%25/messages/+");
    EXPECT_EQ(kit::chat::roomTopic("..", "a/+"), "rooms/../messages/a%2F%2B");
    auto sender = kit::chat::senderOfRoomTopic(kit::chat::roomTopic("a/b", "a/+"));
    ASSERT_TRUE(sender);
    EXPECT_EQ(sender->head, "rooms/a%2Fb/messages");
    EXPECT_EQ(sender->userId, "a/+");
    for (const char* notARoom : {"rooms/x/messages", "rooms/x/messages/", "rooms/x/y/messages/7", "presence/7/c",
                                 "rooms//messages/7"}) {
        EXPECT_FALSE(kit::chat::senderOfRoomTopic(notARoom)) << notARoom;
    }
    auto present = kit::chat::senderOfPresenceTopic(kit::chat::presenceTopic("10086", "c-1"));
    ASSERT_TRUE(present);
    EXPECT_EQ(present->userId, "10086");
    EXPECT_EQ(present->rest, "c-1");
    for (const char* notAPresence : {"presence/10086", "presence//c", "presence/1/c/d", "presence/1/"}) {
        EXPECT_FALSE(kit::chat::senderOfPresenceTopic(notAPresence)) << notAPresence;
    }
}

}  // namespace
