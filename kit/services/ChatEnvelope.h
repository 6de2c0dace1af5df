#pragma once
// What travels through the chat broker: a room message as a small JSON
// envelope, a connection's presence (the rooms it is in), and the topics
// both live under.  Room ids and user ids are escaped into a single topic
// level each, so "+", "#" and "/" in an id stay inside their own room.
//
// The sender's user id is a level of the topic ("rooms/<room>/messages/
// <user>", "presence/<user>/<client>"): the broker lets a connection
// publish only under its own user, so that level, not the envelope's text,
// says who sent it.
//
// A user's owner record ("owner/<user>", retained, written by that user
// only) holds the nonce of the user's latest connection.  The user's watch
// identity reads it and nothing else: signing in under its own name, it
// takes the place of none of the user's connections.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit::chat {

// The largest packet broker and clients pass; envelopes over it are refused
// before they are sent and ignored when they arrive.
inline constexpr std::size_t kMaxPacketBytes = 64 * 1024;
// Rooms one presence may list.
inline constexpr std::size_t kMaxRoomsPerPresence = 256;

struct Envelope {
    std::string text;
    std::string extra;
    std::string senderUserId;
    std::string senderName;
    std::string senderPortraitUri;
};

std::string encodeEnvelope(const Envelope& e);
// Nothing for bytes that are too large, not JSON, or not an envelope.
std::optional<Envelope> decodeEnvelope(std::string_view bytes);

std::string encodePresence(const std::string& userId, const std::vector<std::string>& rooms);
// The rooms a presence lists; nothing when it is not a presence.  Empty
// bytes are a cleared presence (an empty list).
std::optional<std::vector<std::string>> decodePresence(std::string_view bytes);

// Every byte outside letters, digits and "-._~" as %XX.
std::string escapeRoomId(std::string_view roomId);
// Where the user publishes into the room.
std::string roomTopic(std::string_view roomId, std::string_view userId);
// What a member subscribes to: every sender's messages of the room.
std::string roomFilter(std::string_view roomId);
inline constexpr const char* kPresenceFilter = "presence/+/+";
std::string presenceTopic(std::string_view userId, std::string_view clientId);
std::string ownerTopic(std::string_view userId);
// The watch identity's user name: the user's id and "~watch", a character no
// user id holds.  It signs in with the user's chat token.
std::string watchUserId(std::string_view userId);

// The topic's levels before the sender's, and the sender's user id; nothing
// when the topic is not a room message or a presence.
struct TopicSender {
    std::string head;    // "rooms/<room>/messages" or "presence"
    std::string userId;  // unescaped
    std::string rest;    // the client id of a presence, else empty
};
std::optional<TopicSender> senderOfRoomTopic(std::string_view topic);
std::optional<TopicSender> senderOfPresenceTopic(std::string_view topic);

}  // namespace kit::chat
