#pragma once
// What travels through the chat broker: a room message as a small JSON
// envelope, a connection's presence (the rooms it is in), and the topics
// both live under.  Room ids are escaped into a single topic level, so
// "+", "#" and "/" in an id stay inside their own room.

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
std::string roomTopic(std::string_view roomId);
inline constexpr const char* kPresenceFilter = "presence/+";
std::string presenceTopic(std::string_view clientId);

}  // namespace kit::chat
