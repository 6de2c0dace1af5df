#pragma once
// The instant-messaging service's client: initialised with the app key,
// connected with a per-user token the app's server issued, chat rooms and
// text messages with an extra field.  Sign-in is a stand-in (tests and the
// demo say which tokens the service knows); chat rooms are real, on the chat
// broker named by the setting "messaging.chat_server" ("host:port"), through
// a ChatRoomConnection made when a sign-in succeeds.  Callbacks run on the
// main loop.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/services/ChatRoomConnection.h"

namespace kit {

class Environment;

enum class MessagingStatus {
    Disconnected,
    Connecting,
    Connected,
    TokenIncorrect,
    NetworkUnavailable,
    SignedOut,
};

// Error codes of the service, as its callbacks report them.
struct MessagingError {
    static constexpr int NotInitialized = 33001;
    static constexpr int NotConnected = ChatRoomError::NotConnected;
    static constexpr int MessageTooLarge = ChatRoomError::MessageTooLarge;
    static constexpr int InvalidRoom = ChatRoomError::InvalidRoom;
    static constexpr int NotInChatRoom = ChatRoomError::NotInChatRoom;
    static constexpr int MembershipLost = ChatRoomError::MembershipLost;
};

// Who sent a message: the user id as the broker enforced it, the name and
// portrait as the sender gave them.
struct MessagingUserInfo {
    std::string userId;
    std::string name;
    std::string portraitUri;
};

struct MessagingMessage {
    std::string chatRoomId;
    MessagingUserInfo sender;
    std::string text;
    std::string extra;  // the sender's extra field (JSON text for this app)
};

class MessagingConnectionDelegate {
public:
    virtual ~MessagingConnectionDelegate() = default;
    virtual void messagingStatusChanged(MessagingStatus status) { (void)status; }
};

class MessagingReceiveDelegate {
public:
    virtual ~MessagingReceiveDelegate() = default;
    // left: messages of the same delivery still to come (0 for the last).
    virtual void messagingMessageReceived(const MessagingMessage& message, int left) {
        (void)message;
        (void)left;
    }
};

class MessagingClient {
public:
    static MessagingClient& shared();

    void init(const std::string& appKey);
    void setConnectionStatusDelegate(std::weak_ptr<MessagingConnectionDelegate> delegate);
    void setReceiveMessageDelegate(std::weak_ptr<MessagingReceiveDelegate> delegate);

    void connect(const std::string& token, std::function<void(const std::string& userId)> success,
                 std::function<void(int code)> error, std::function<void()> tokenIncorrect);
    // Leaves the connection; logout() also stops notifications for the user.
    void disconnect();
    void logout();
    MessagingStatus status() const { return status_; }
    const std::string& currentUserId() const { return userId_; }

    // messageCount: earlier messages to replay; rooms keep no backlog, so any
    // count joins without one.  A join made while the sign-in is under way,
    // or while signed in before the chat broker has an address, waits for the
    // chat connection; it fails if the sign-in does or the user leaves first.
    void joinChatRoom(const std::string& roomId, int messageCount, std::function<void()> success,
                      std::function<void(int code)> error);
    void quitChatRoom(const std::string& roomId, std::function<void()> success,
                      std::function<void(int code)> error);
    // The room's total member count.  memberCount and order choose which
    // members the answer would list; it lists none.
    void getChatRoomInfo(const std::string& roomId, int memberCount, int order,
                         std::function<void(int totalMemberCount)> success, std::function<void(int code)> error);
    // Errors: NotInChatRoom before a join, MembershipLost after the
    // connection dropped (join again), MessageTooLarge, NotConnected.
    void sendTextMessage(const std::string& roomId, const std::string& text, const std::string& extra,
                         const MessagingUserInfo& sender, std::function<void(std::int64_t messageId)> success,
                         std::function<void(int code, std::int64_t messageId)> error);
    // The chat-room connection of the signed-in user, when there is one.
    ChatRoomConnection* chatRooms() { return rooms_.get(); }

    const std::string& appKey() const { return appKey_; }

    // --- the service's side (tests, demo) ---
    // A token the app's server issued for a user; connect accepts it, and
    // from now on rejects the token issued to the user before (as the chat
    // broker does).
    void issueToken(const std::string& token, const std::string& userId);
    // The next connect fails with this code (network or service trouble).
    void failNextConnect(int code);
    const std::vector<std::string>& connectTokens() const { return connectTokens_; }
    bool inChatRoom(const std::string& roomId) const { return rooms_ && rooms_->inRoom(roomId); }
    // The setting "messaging.chat_server" changed (a broker started later):
    // a signed-in client opens its chat rooms' connection there.
    void chatServerMoved();
    void reset();

private:
    friend class ::kit::Environment;
    MessagingClient() = default;
    void setStatus(MessagingStatus s);
    // Signs in to the chat broker as the user, with the user's token.
    void openChatRooms(const std::string& token);
    // Runs error(NotConnected) on the loop when there is no chat connection.
    bool needRooms(const std::function<void(int)>& error);
    // Runs fn on the loop unless the client was reset in between.
    void later(std::function<void()> fn);
    // Joins waiting for the chat connection: handed to it, or failed.
    void passWaitingJoins();
    // All of them, or the room's.
    void failWaitingJoins(const std::optional<std::string>& roomId = std::nullopt);

    struct WaitingJoin {
        std::string roomId;
        std::function<void()> success;
        std::function<void(int)> error;
    };

    std::uint64_t generation_ = 0;
    std::string appKey_;
    MessagingStatus status_ = MessagingStatus::Disconnected;
    std::string userId_;
    std::string chatToken_;  // the token the connection signed in with, for a broker that moves
    std::weak_ptr<MessagingConnectionDelegate> statusDelegate_;
    std::weak_ptr<MessagingReceiveDelegate> receiveDelegate_;
    std::vector<std::pair<std::string, std::string>> tokens_;  // token, user id: a user's latest only
    std::optional<int> failNext_;
    std::vector<std::string> connectTokens_;
    std::unique_ptr<ChatRoomConnection> rooms_;
    std::vector<WaitingJoin> waitingJoins_;
    std::int64_t nextMessageId_ = 1;
};

}  // namespace kit
