#pragma once
// The instant-messaging service's client: initialised with the app key,
// connected with a per-user token the app's server issued, chat rooms and
// text messages with an extra field.  The service's side (which tokens it
// knows, messages other members send) is driven by tests and the demo.
// Callbacks run on the main loop.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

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
    static constexpr int NotConnected = 30001;
    static constexpr int NotInChatRoom = 23406;
};

struct MessagingMessage {
    std::string chatRoomId;
    std::string senderUserId;
    std::string text;
    std::string extra;  // the sender's extra field (JSON text for this app)
    std::int64_t messageId = 0;
    double sentTime = 0;  // kit::Clock seconds
};

class MessagingConnectionDelegate {
public:
    virtual ~MessagingConnectionDelegate() = default;
    virtual void messagingStatusChanged(MessagingStatus status) { (void)status; }
};

class MessagingReceiveDelegate {
public:
    virtual ~MessagingReceiveDelegate() = default;
    virtual void messagingMessageReceived(const MessagingMessage& message) { (void)message; }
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

    void joinChatRoom(const std::string& roomId, int messageCount, std::function<void()> success,
                      std::function<void(int code)> error);
    void quitChatRoom(const std::string& roomId, std::function<void()> success,
                      std::function<void(int code)> error);
    void sendTextMessage(const std::string& roomId, const std::string& text, const std::string& extra,
                         std::function<void(std::int64_t messageId)> success,
                         std::function<void(int code, std::int64_t messageId)> error);

    const std::string& appKey() const { return appKey_; }

    // --- the service's side (tests, demo) ---
    // A token the app's server issued for a user; connect accepts it.
    void issueToken(const std::string& token, const std::string& userId);
    // The next connect fails with this code (network or service trouble).
    void failNextConnect(int code);
    // Another member's message in a room; reaches the receive delegate when
    // this client is connected and in the room.
    void deliverMessage(const std::string& roomId, const std::string& senderUserId, const std::string& text,
                        const std::string& extra);
    const std::vector<std::string>& connectTokens() const { return connectTokens_; }
    const std::vector<MessagingMessage>& sentMessages() const { return sent_; }
    bool inChatRoom(const std::string& roomId) const { return joined_.count(roomId) != 0; }
    void reset();

private:
    friend class ::kit::Environment;
    MessagingClient() = default;
    void setStatus(MessagingStatus s);
    // Runs fn on the loop unless the client was reset in between.
    void later(std::function<void()> fn);

    std::uint64_t generation_ = 0;
    std::string appKey_;
    MessagingStatus status_ = MessagingStatus::Disconnected;
    std::string userId_;
    std::weak_ptr<MessagingConnectionDelegate> statusDelegate_;
    std::weak_ptr<MessagingReceiveDelegate> receiveDelegate_;
    std::vector<std::pair<std::string, std::string>> tokens_;  // token, user id
    std::optional<int> failNext_;
    std::set<std::string> joined_;
    std::vector<std::string> connectTokens_;
    std::vector<MessagingMessage> sent_;
    std::int64_t nextMessageId_ = 1;
};

}  // namespace kit
