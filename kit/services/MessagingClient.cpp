/*
 * Signs a user in by looking the token up in a list of issued ones, then opens a chat room
 * connection that joins, quits and sends go through. Results the client produces itself are posted
 * to the main loop, while status changes reach their delegate at once. Joins that come before
 * there is a room connection wait in a list, which is either handed to the connection when it
 * opens or failed when signing in fails or the user leaves. A reset changes the generation, which
 * silences every answer still posted.
 */
#include "kit/services/MessagingClient.h"

#include "kit/foundation/Environment.h"

#include <algorithm>

#include "kit/foundation/Settings.h"
#include "kit/foundation/Value.h"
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

// Runs fn on a later turn of the main loop, so callers get their answer after their own call has
// returned. If a reset comes first, fn is dropped and neither success nor error is heard.
void MessagingClient::later(std::function<void()> fn) {
    const std::uint64_t gen = generation_;
    RunLoop::main().post([this, gen, fn = std::move(fn)] {
        if (gen == generation_) fn();
    });
}

// The new state is stored before the delegate hears of it, so a delegate that calls back into the
// client meets the new state. Setting the same state again is silent.
void MessagingClient::setStatus(MessagingStatus s) {
    if (s == status_) return;
    status_ = s;
    if (auto d = statusDelegate_.lock()) d->messagingStatusChanged(s);
}

void MessagingClient::connect(const std::string& token, std::function<void(const std::string&)> success,
                              std::function<void(int)> error, std::function<void()> tokenIncorrect) {
    // Recorded before any check, so attempts that fail are listed too.
    connectTokens_.push_back(token);
    if (appKey_.empty()) {
        later([error] {
            if (error) error(MessagingError::NotInitialized);
        });
        return;
    }
    setStatus(MessagingStatus::Connecting);
    // Taken now and not when the answer runs, so a planned failure belongs to exactly one attempt:
    // with two connects in a row, the first fails and the second is looked up normally.
    std::optional<int> failure = failNext_;
    failNext_.reset();
    later([this, token, failure, success, error, tokenIncorrect] {
        if (failure) {
            failWaitingJoins();
            setStatus(MessagingStatus::NetworkUnavailable);
            if (error) error(*failure);
            return;
        }
        auto it = std::find_if(tokens_.begin(), tokens_.end(), [&](const auto& t) { return t.first == token; });
        if (it == tokens_.end()) {
            failWaitingJoins();
            userId_.clear();
            setStatus(MessagingStatus::TokenIncorrect);
            if (tokenIncorrect) tokenIncorrect();
            return;
        }
        // A new connection starts outside every room.
        userId_ = it->second;
        // Kept so that the rooms can be opened again if the chat server's address changes.
        chatToken_ = token;
        // Opened before the status changes, and after userId_ is set because the connection is
        // made with it. A status delegate that joins a room as soon as it hears Connected then
        // finds the connection in place.
        openChatRooms(token);
        setStatus(MessagingStatus::Connected);
        if (success) success(userId_);
    });
}

// Keeps the user id and the chat token, which logout() clears.
void MessagingClient::disconnect() {
    failWaitingJoins();
    rooms_.reset();
    setStatus(MessagingStatus::Disconnected);
}

void MessagingClient::logout() {
    failWaitingJoins();
    rooms_.reset();
    userId_.clear();
    chatToken_.clear();
    setStatus(MessagingStatus::SignedOut);
}

// Replaces any earlier connection. Without a usable host and port rooms_ stays null, and joins
// made while Connected go on waiting until chatServerMoved() brings an address.
void MessagingClient::openChatRooms(const std::string& token) {
    rooms_.reset();
    const std::string server = Settings::string("messaging.chat_server");
    // The last colon separates the port, so "::1:7000" gives host "::1" and port 7000.
    const auto colon = server.rfind(':');
    if (colon == std::string::npos) return;
    const int port = int(leadingInteger(server.substr(colon + 1)));
    if (port <= 0) return;
    rooms_ = std::make_unique<ChatRoomConnection>(server.substr(0, colon), port, userId_, token);
    rooms_->setReceiver([this](const ChatRoomMessage& m, int left) {
        if (status_ != MessagingStatus::Connected) return;
        auto d = receiveDelegate_.lock();
        if (!d) return;
        // The user id is the one the broker let send it.
        const chat::Envelope& e = m.envelope;
        d->messagingMessageReceived(
            MessagingMessage{m.roomId, MessagingUserInfo{e.senderUserId, e.senderName, e.senderPortraitUri}, e.text,
                             e.extra},
            left);
    });
    rooms_->connect();
    passWaitingJoins();
}

// The list is emptied before the first join is passed on, so a join added meanwhile does not
// disturb the loop.
void MessagingClient::passWaitingJoins() {
    auto joins = std::move(waitingJoins_);
    waitingJoins_.clear();
    for (WaitingJoin& j : joins) rooms_->join(j.roomId, std::move(j.success), std::move(j.error));
}

// Without a room id every waiting join fails; with one, only that room's do. With joins waiting
// for a, b and a, quitting a fails two and leaves b waiting.
void MessagingClient::failWaitingJoins(const std::optional<std::string>& roomId) {
    std::vector<WaitingJoin> failed;
    std::erase_if(waitingJoins_, [&](WaitingJoin& j) {
        if (roomId && j.roomId != *roomId) return false;
        failed.push_back(std::move(j));
        return true;
    });
    for (WaitingJoin& j : failed) {
        later([error = std::move(j.error)] {
            if (error) error(MessagingError::NotConnected);
        });
    }
}

void MessagingClient::chatServerMoved() {
    if (status_ == MessagingStatus::Connected && !userId_.empty()) openChatRooms(chatToken_);
}

// On false the error is already on its way, so the caller must simply return and not report it
// again.
bool MessagingClient::needRooms(const std::function<void(int)>& error) {
    if (status_ == MessagingStatus::Connected && rooms_) return true;
    later([error] {
        if (error) error(MessagingError::NotConnected);
    });
    return false;
}

void MessagingClient::joinChatRoom(const std::string& roomId, int messageCount, std::function<void()> success,
                                   std::function<void(int)> error) {
    (void)messageCount;
    // The chat connection is on its way (the sign-in's answer, or a broker
    // that gets its address when it starts): a room opened meanwhile joins
    // when it comes rather than failing once and joining on the next try.
    if (status_ == MessagingStatus::Connecting || (status_ == MessagingStatus::Connected && !rooms_)) {
        waitingJoins_.push_back(WaitingJoin{roomId, std::move(success), std::move(error)});
        return;
    }
    // needRooms() takes its own copy of error, so moving it afterwards is fine.
    if (needRooms(error)) rooms_->join(roomId, std::move(success), std::move(error));
}

void MessagingClient::quitChatRoom(const std::string& roomId, std::function<void()> success,
                                   std::function<void(int)> error) {
    // Left before its join could go: it never will.
    failWaitingJoins(roomId);
    // With no connection open, the quit itself also ends in NotConnected, besides the error its
    // waiting join gets.
    if (needRooms(error)) rooms_->quit(roomId, std::move(success), std::move(error));
}

void MessagingClient::getChatRoomInfo(const std::string& roomId, int memberCount, int order,
                                      std::function<void(int)> success, std::function<void(int)> error) {
    (void)memberCount;
    (void)order;
    if (!needRooms(error)) return;
    if (!rooms_->connected()) {
        later([error] {
            if (error) error(MessagingError::NotConnected);
        });
        return;
    }
    // Counted when the answer runs, so presences that arrived meanwhile count.
    later([this, roomId, success] {
        // The rooms may have been closed since the call was made; the count is then 0, still
        // through success.
        if (success) success(rooms_ ? rooms_->memberCount(roomId) : 0);
    });
}

void MessagingClient::sendTextMessage(const std::string& roomId, const std::string& text, const std::string& extra,
                                      const MessagingUserInfo& sender, std::function<void(std::int64_t)> success,
                                      std::function<void(int, std::int64_t)> error) {
    // Taken before the connection is checked, so a message that cannot be sent has an id to report
    // and uses it up.
    const std::int64_t id = nextMessageId_++;
    // Adds the id to the plain error code, so the same callback serves both needRooms() and
    // send().
    auto failed = [error, id](int code) {
        if (error) error(code, id);
    };
    if (!needRooms(failed)) return;
    rooms_->send(roomId, chat::Envelope{text, extra, sender.userId, sender.name, sender.portraitUri},
                 [success, id] {
                     if (success) success(id);
                 },
                 failed);
}

void MessagingClient::issueToken(const std::string& token, const std::string& userId) {
    // The service keeps one token a user: the one it issued last.  A device
    // still holding an earlier one is told so when it connects with it.
    std::erase_if(tokens_, [&](const auto& t) { return t.second == userId || t.first == token; });
    tokens_.emplace_back(token, userId);
}

void MessagingClient::failNextConnect(int code) { failNext_ = code; }

void MessagingClient::reset() {
    // Worked out first because the assignment below overwrites generation_ along with everything
    // else, both delegates included. The status goes back without the delegate being told.
    const std::uint64_t gen = generation_ + 1;
    *this = MessagingClient();
    generation_ = gen;
}

}  // namespace kit
