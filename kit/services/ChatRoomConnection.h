#pragma once
// One connection to the chat broker (MQTT 5 over libmosquitto).  The
// library's network thread does the I/O; every result and message is handed
// to the main loop, where all callbacks run and the rooms' state lives.
//
// The connection signs in with the user id and the user's chat token; the
// broker lets it publish only under that user, and its client id is the
// user's: a user's newer connection replaces the older one, which ends.
// The broker only closes the older one, as a lost network would, so each
// connection writes its nonce into the user's owner record when it first
// connects, and one that lost its link asks that record (as the user's
// read-only watch, which takes no connection's place) before it reconnects:
// another's nonce ends it.  So does a reconnect the broker refuses for its
// credentials (the user's newer sign-in was issued a new token), and a
// DISCONNECT whose reason sends it away; one whose reason passes (busy,
// shutting down, ...) is followed by a reconnect as after a drop, which the
// library would not make after a DISCONNECT.  Such reconnects wait on the
// app's clock: a second after the first closing, twice as long after each
// one that follows soon after a reconnect, up to a longest step; only the
// first closing of such a run is logged, and a connection that stays up as
// long as that step ends the run (with its count).  A room is a topic filter
// the connection subscribes to at QoS 1 with no-local (a member does not
// hear itself); a message's sender is the user level of its topic, and a
// message whose envelope names anyone else is dropped.  Each connection
// keeps one retained presence listing its rooms; its last will clears it,
// so a connection that dies leaves every room it was in.  A room's member
// count is the number of users whose presences name it.  Messages wait for
// the main loop within HandOverLimits: past them the oldest are dropped
// (and counted in the log).  When the connection drops, its rooms are lost:
// sends to them fail with ChatRoomError::MembershipLost until the library
// has reconnected (unless replaced), which joins them again at once.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kit/services/ChatEnvelope.h"

namespace kit {

class RunLoop;

struct ChatRoomError {
    static constexpr int NotConnected = 30001;
    static constexpr int MessageTooLarge = 30016;
    static constexpr int InvalidRoom = 33003;
    static constexpr int NotInChatRoom = 23406;
    static constexpr int MembershipLost = 23410;
};

struct ChatRoomMessage {
    std::string roomId;
    chat::Envelope envelope;  // senderUserId: the user the broker let publish it
};

// What the network thread holds for a busy main loop at most.
struct ChatHandOverLimits {
    std::size_t messages = 2000;
    std::size_t bytes = std::size_t(16) << 20;
};

struct ChatHandOverCounts {
    std::size_t waiting = 0;
    std::size_t waitingBytes = 0;
    std::size_t dropped = 0;  // since the connection was made
};

class ChatRoomConnection {
public:
    using Done = std::function<void()>;
    using Failed = std::function<void(int code)>;
    // Each message of a delivery with the number of its messages still to come.
    using Receiver = std::function<void(const ChatRoomMessage& message, int left)>;

    // Nothing happens until connect().  token: the user's chat token.
    ChatRoomConnection(std::string host, int port, std::string userId, std::string token,
                       ChatHandOverLimits limits = {});
    // Leaves the broker; the will clears the presence.  Never blocks for
    // longer than the library's thread takes to notice.
    ~ChatRoomConnection();
    ChatRoomConnection(const ChatRoomConnection&) = delete;
    ChatRoomConnection& operator=(const ChatRoomConnection&) = delete;

    // Calls made before the broker has answered wait for its answer.
    void connect(Done connected = {}, Failed failed = {});
    bool connected() const;

    void join(const std::string& roomId, Done success, Failed error);
    void quit(const std::string& roomId, Done success, Failed error);
    void send(const std::string& roomId, const chat::Envelope& envelope, Done success, Failed error);
    // Presences naming the room (this connection's own included).
    int memberCount(const std::string& roomId) const;
    bool inRoom(const std::string& roomId) const;
    void setReceiver(Receiver receiver);
    // Any thread.
    ChatHandOverCounts handOver() const;

    // Cuts the network connection without saying goodbye, as a crash or a
    // lost network would: the broker fires the will and, the owner record
    // still this connection's, the library reconnects.  For tests and the demo.
    void severForTesting();

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace kit
