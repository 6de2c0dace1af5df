#pragma once
// One message of a room's chat list: the text, the extra as it came, the
// sender (none when the extra names none) with the name and picture the
// people table has for the uid, and whether this client's own message went out.

#include <cstdint>
#include <string>

#include "kit/services/MessagingClient.h"

namespace client {

struct RoomMessage {
    enum class State { Received, Sending, Sent, Failed };

    std::string text;
    std::string extra;
    kit::MessagingUserInfo sender;
    bool hasSender = false;
    // A sender whose name is still being asked for: listed as the text alone until it comes.
    bool senderPending = false;
    State state = State::Received;
    // Names the message while it is listed (sends answer later).
    std::uint64_t serial = 0;
    // Row heights once measured: expanded, compact.
    double heights[2] = {-1, -1};

    // What the row shows: "name：text", the text alone without a sender, and
    // a mark after a message that did not go out.
    std::string rowText() const;
    // Where the text after the sender's name begins (UTF-16), 0 without a sender.
    std::size_t nameEnd() const;
    static constexpr const char* kNotSentMark = " 未发送";
};

}  // namespace client
