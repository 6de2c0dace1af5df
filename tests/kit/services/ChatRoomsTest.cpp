// Chat rooms on the real broker: the signed-in messaging client and other
// members' connections hear each other, counts follow who is in a room
// (a member whose connection dies included), a burst arrives as one
// delivery, and the errors that make a room screen join again.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/RunLoop.h"
#include "kit/services/ChatEnvelope.h"
#include "kit/services/ChatRoomConnection.h"
#include "kit/services/MessagingClient.h"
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

class ChatRoomsTest : public kit::testsupport::ServicesTest {
protected:
    kit::RunLoop& loop = kit::RunLoop::main();
    MessagingClient& im = MessagingClient::shared();
    std::shared_ptr<Inbox> inbox = std::make_shared<Inbox>();
    backend::LiveServers* servers = nullptr;

    void SetUp() override {
        ServicesTest::SetUp();
        servers = &kit::testsupport::sharedLiveServers();
        ASSERT_TRUE(servers->running());
        kit::testsupport::useLiveServers(*servers);
        im.init("k7m2p9x4q1w8r");
        im.setReceiveMessageDelegate(inbox);
        im.issueToken("tok-alice", "10086");
        bool connected = false;
        im.connect("tok-alice", [&](const std::string&) { connected = true; }, {}, {});
        ASSERT_TRUE(loop.runUntil([&] { return connected && im.chatRooms() && im.chatRooms()->connected(); }, 5));
    }
    void TearDown() override {
        im.reset();
        ServicesTest::TearDown();
    }

    // Another member: a connection of its own to the same broker.
    std::unique_ptr<ChatRoomConnection> member(const std::string& userId) {
        auto c = std::make_unique<ChatRoomConnection>("127.0.0.1", servers->brokerPort(), userId);
        bool up = false;
        c->connect([&] { up = true; });
        EXPECT_TRUE(loop.runUntil([&] { return up; }, 5));
        return c;
    }
    // Runs the call and waits for its answer: "ok" or the error code.
    template <class Call>
    std::string answer(Call call) {
        std::string result;
        call([&] { result = "ok"; }, [&](int code) { result = std::to_string(code); });
        loop.runUntil([&] { return !result.empty(); }, 5);
        return result;
    }
    std::string join(const std::string& room) {
        return answer([&](auto ok, auto failed) { im.joinChatRoom(room, -1, ok, failed); });
    }
    std::string join(ChatRoomConnection& c, const std::string& room) {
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
        loop.runUntil([&] { return n != -1; }, 5);
        return n;
    }
    // Counts change when presences arrive: wait (bounded) for the expected one.
    bool countBecomes(const std::string& room, int expected) {
        return loop.runUntil([&] { return im.chatRooms()->memberCount(room) == expected; }, 5) &&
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
    ASSERT_TRUE(loop.runUntil([&] { return !full.empty(); }, 5));
    EXPECT_EQ(full[0].roomId, room);
    EXPECT_EQ(full[0].envelope.text, "主播好");
    EXPECT_EQ(full[0].envelope.extra, R"({"barrage":"YES"})");
    EXPECT_EQ(full[0].envelope.senderUserId, "10086");
    EXPECT_EQ(full[0].envelope.senderName, "晴川");
    EXPECT_EQ(full[0].envelope.senderPortraitUri, "http://img.test/a.jpg");

    EXPECT_EQ(send(*other, room, "欢迎"), "ok");
    ASSERT_TRUE(loop.runUntil([&] { return !inbox->messages.empty(); }, 5));
    EXPECT_EQ(inbox->messages[0].text, "欢迎");
    EXPECT_EQ(inbox->messages[0].chatRoomId, room);
    EXPECT_EQ(inbox->messages[0].sender.name, "阿远");
    EXPECT_EQ(inbox->lefts[0], 0);

    // Nobody hears their own messages, and the other rooms heard nothing.
    loop.runUntil([] { return false; }, 0.2);
    EXPECT_EQ(inbox->messages.size(), 1u);
    EXPECT_EQ(full.size(), 1u);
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
    ASSERT_TRUE(loop.runUntil([&] { return int(inbox->messages.size()) == kBurst && acked == kBurst; }, 10));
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

    // The connection drops: the room is lost until it is joined again.
    const std::string room = "flaky";
    ASSERT_EQ(join(room), "ok");
    auto b = member("2001");
    ASSERT_EQ(join(*b, room), "ok");
    EXPECT_TRUE(countBecomes(room, 2));
    im.chatRooms()->severForTesting();
    ASSERT_TRUE(loop.runUntil([&] { return !im.chatRooms()->connected(); }, 5));
    EXPECT_EQ(send(room, "lost?"), std::to_string(ChatRoomError::MembershipLost));
    // The library reconnects by itself; joining again brings the room back.
    ASSERT_TRUE(loop.runUntil([&] { return im.chatRooms()->connected(); }, 5));
    EXPECT_TRUE(countBecomes(room, 1));  // b only, until we are back
    std::vector<std::string> heard;
    b->setReceiver([&](const kit::ChatRoomMessage& m, int) { heard.push_back(m.envelope.text); });
    ASSERT_EQ(join(room), "ok");
    EXPECT_EQ(send(room, "back"), "ok");
    EXPECT_EQ(send(room, "again"), "ok");
    ASSERT_TRUE(loop.runUntil([&] { return heard.size() == 2; }, 5));
    EXPECT_EQ(heard, (std::vector<std::string>{"back", "again"}));
    EXPECT_TRUE(countBecomes(room, 2));
}

TEST_F(ChatRoomsTest, ABrokerThatDiesAnswersWithErrorsAndNothingHangs) {
    // A broker of this test's own, so the shared one lives on.
    backend::LiveServers own;
    ASSERT_TRUE(own.start()) << own.error();
    auto a = std::make_unique<ChatRoomConnection>("127.0.0.1", own.brokerPort(), "10086");
    bool up = false;
    a->connect([&] { up = true; });
    ASSERT_TRUE(loop.runUntil([&] { return up; }, 5));
    ASSERT_EQ(join(*a, "doomed"), "ok");
    own.killBroker();
    ASSERT_TRUE(loop.runUntil([&] { return !a->connected(); }, 5));
    EXPECT_EQ(send(*a, "doomed", "anyone?"), std::to_string(ChatRoomError::MembershipLost));
    EXPECT_EQ(join(*a, "doomed"), std::to_string(ChatRoomError::NotConnected));
    a.reset();  // returns although the broker is gone

    // A broker that is not there at all.
    auto nowhere = std::make_unique<ChatRoomConnection>("127.0.0.1", backend::LiveServers::freePort(), "10086");
    int failedWith = 0;
    nowhere->connect({}, [&](int code) { failedWith = code; });
    ASSERT_TRUE(loop.runUntil([&] { return failedWith != 0; }, 5));
    EXPECT_EQ(failedWith, ChatRoomError::NotConnected);
    EXPECT_EQ(join(*nowhere, "x"), std::to_string(ChatRoomError::NotConnected));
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

    EXPECT_EQ(kit::chat::roomTopic("a/b"), "rooms/a%2Fb/messages");
    EXPECT_EQ(kit::chat::roomTopic("+#%"), "rooms/%2B%23%25/messages");
    EXPECT_EQ(kit::chat::roomTopic(".."), "rooms/../messages");
}

}  // namespace
