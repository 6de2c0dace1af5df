#include "kit/services/MessagingClient.h"

#include "kit/foundation/Environment.h"

#include <algorithm>

#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"

namespace kit {

MessagingClient& MessagingClient::shared() {
    return Environment::current().get<MessagingClient>();
}

void MessagingClient::init(const std::string& appKey) { appKey_ = appKey; }

void MessagingClient::setConnectionStatusDelegate(std::weak_ptr<MessagingConnectionDelegate> delegate) {
    statusDelegate_ = std::move(delegate);
}

void MessagingClient::setReceiveMessageDelegate(std::weak_ptr<MessagingReceiveDelegate> delegate) {
    receiveDelegate_ = std::move(delegate);
}

void MessagingClient::later(std::function<void()> fn) {
    const std::uint64_t gen = generation_;
    RunLoop::main().post([this, gen, fn = std::move(fn)] {
        if (gen == generation_) fn();
    });
}

void MessagingClient::setStatus(MessagingStatus s) {
    if (s == status_) return;
    status_ = s;
    if (auto d = statusDelegate_.lock()) d->messagingStatusChanged(s);
}

void MessagingClient::connect(const std::string& token, std::function<void(const std::string&)> success,
                              std::function<void(int)> error, std::function<void()> tokenIncorrect) {
    connectTokens_.push_back(token);
    if (appKey_.empty()) {
        later([error] {
            if (error) error(MessagingError::NotInitialized);
        });
        return;
    }
    setStatus(MessagingStatus::Connecting);
    std::optional<int> failure = failNext_;
    failNext_.reset();
    later([this, token, failure, success, error, tokenIncorrect] {
        if (failure) {
            setStatus(MessagingStatus::NetworkUnavailable);
            if (error) error(*failure);
            return;
        }
        auto it = std::find_if(tokens_.begin(), tokens_.end(), [&](const auto& t) { return t.first == token; });
        if (it == tokens_.end()) {
            userId_.clear();
            setStatus(MessagingStatus::TokenIncorrect);
            if (tokenIncorrect) tokenIncorrect();
            return;
        }
        // A new connection starts outside every room.
        joined_.clear();
        userId_ = it->second;
        setStatus(MessagingStatus::Connected);
        if (success) success(userId_);
    });
}

void MessagingClient::disconnect() {
    joined_.clear();
    setStatus(MessagingStatus::Disconnected);
}

void MessagingClient::logout() {
    joined_.clear();
    userId_.clear();
    setStatus(MessagingStatus::SignedOut);
}

void MessagingClient::joinChatRoom(const std::string& roomId, int messageCount, std::function<void()> success,
                                   std::function<void(int)> error) {
    (void)messageCount;  // history is not replayed: rooms keep no backlog here
    later([this, roomId, success, error] {
        if (status_ != MessagingStatus::Connected) {
            if (error) error(MessagingError::NotConnected);
            return;
        }
        joined_.insert(roomId);
        if (success) success();
    });
}

void MessagingClient::quitChatRoom(const std::string& roomId, std::function<void()> success,
                                   std::function<void(int)> error) {
    later([this, roomId, success, error] {
        if (status_ != MessagingStatus::Connected) {
            if (error) error(MessagingError::NotConnected);
            return;
        }
        if (joined_.erase(roomId) == 0) {
            if (error) error(MessagingError::NotInChatRoom);
            return;
        }
        if (success) success();
    });
}

void MessagingClient::sendTextMessage(const std::string& roomId, const std::string& text, const std::string& extra,
                                      std::function<void(std::int64_t)> success,
                                      std::function<void(int, std::int64_t)> error) {
    const std::int64_t id = nextMessageId_++;
    later([this, roomId, text, extra, id, success, error] {
        if (status_ != MessagingStatus::Connected) {
            if (error) error(MessagingError::NotConnected, id);
            return;
        }
        if (joined_.count(roomId) == 0) {
            if (error) error(MessagingError::NotInChatRoom, id);
            return;
        }
        sent_.push_back(MessagingMessage{roomId, userId_, text, extra, id, Clock::now()});
        if (success) success(id);
    });
}

void MessagingClient::issueToken(const std::string& token, const std::string& userId) {
    tokens_.emplace_back(token, userId);
}

void MessagingClient::failNextConnect(int code) { failNext_ = code; }

void MessagingClient::deliverMessage(const std::string& roomId, const std::string& senderUserId,
                                     const std::string& text, const std::string& extra) {
    MessagingMessage m{roomId, senderUserId, text, extra, nextMessageId_++, Clock::now()};
    later([this, m] {
        if (status_ != MessagingStatus::Connected || joined_.count(m.chatRoomId) == 0) return;
        if (auto d = receiveDelegate_.lock()) d->messagingMessageReceived(m);
    });
}

void MessagingClient::reset() {
    const std::uint64_t gen = generation_ + 1;
    *this = MessagingClient();
    generation_ = gen;
}

}  // namespace kit
