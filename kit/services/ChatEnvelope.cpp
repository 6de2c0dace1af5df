/*
 * Turns envelopes and presences into JSON and back, and builds and takes apart the broker topics
 * that carry them. Both decoders go through parseLimited(), which bounds size and depth, and then
 * refuse the whole input if a field they read has the wrong type. The topic builders escape each
 * id, so the parsers can split on "/" and unescape the user id afterwards. Nothing here keeps
 * state.
 */
#include "kit/services/ChatEnvelope.h"

#include <algorithm>

#include "kit/foundation/Json.h"
#include "kit/foundation/Text.h"
#include "kit/foundation/Value.h"

namespace kit::chat {
namespace {

// Envelopes are flat: nothing in them nests deeper than this.
constexpr int kMaxDepth = 4;

// Containers count one level each and scalars none: an empty array is 1, an envelope with its
// sender dict 2.
int depthOf(const Value& v) {
    int deepest = 0;
    if (v.isArray()) {
        for (const Value& x : v.arr()) deepest = std::max(deepest, depthOf(x));
        return deepest + 1;
    }
    if (v.isDict()) {
        for (const auto& [k, x] : v.dict_()) deepest = std::max(deepest, depthOf(x));
        return deepest + 1;
    }
    return 0;
}

std::optional<Value> parseLimited(std::string_view bytes) {
    // Checked before parsing, so oversized input costs no parse.
    if (bytes.size() > kMaxPacketBytes) return std::nullopt;
    auto v = json::parse(bytes);
    if (!v || !v->isDict() || depthOf(*v) > kMaxDepth) return std::nullopt;
    return v;
}

bool readString(const Value& dict, const char* key, std::string& out) {
    const Value& v = dict[key];
    // A null value leaves out as it was and still counts as read; only another type fails.
    if (v.isNull()) return true;
    if (!v.isString()) return false;
    out = v.str();
    return true;
}

}  // namespace

std::string encodeEnvelope(const Envelope& e) {
    Value v{{"text", e.text},
            {"extra", e.extra},
            {"sender", Value{{"userId", e.senderUserId}, {"name", e.senderName}, {"portraitUri", e.senderPortraitUri}}}};
    // A failed write gives an empty string, which send() reports as MessageTooLarge.
    return json::write(v, false).value_or(std::string());
}

std::optional<Envelope> decodeEnvelope(std::string_view bytes) {
    auto v = parseLimited(bytes);
    // Text is required here, since readString() alone would let a null pass.
    if (!v || !(*v)["text"].isString()) return std::nullopt;
    Envelope e;
    const Value& sender = (*v)["sender"];
    if (!readString(*v, "text", e.text) || !readString(*v, "extra", e.extra)) return std::nullopt;
    if (!sender.isNull() && !sender.isDict()) return std::nullopt;
    if (!readString(sender, "userId", e.senderUserId) || !readString(sender, "name", e.senderName) ||
        !readString(sender, "portraitUri", e.senderPortraitUri)) {
        return std::nullopt;
    }
    return e;
}

std::string encodePresence(const std::string& userId, const std::vector<std::string>& rooms) {
    Value list = Value::array();
    for (const std::string& r : rooms) list.push(r);
    return json::write(Value{{"userId", userId}, {"rooms", list}}, false).value_or(std::string());
}

std::optional<std::vector<std::string>> decodePresence(std::string_view bytes) {
    if (bytes.empty()) return std::vector<std::string>{};
    auto v = parseLimited(bytes);
    // A list over the limit is refused whole, not cut short.
    if (!v || !(*v)["rooms"].isArray() || (*v)["rooms"].size() > kMaxRoomsPerPresence) return std::nullopt;
    std::vector<std::string> rooms;
    for (const Value& r : (*v)["rooms"].arr()) {
        if (!r.isString()) return std::nullopt;
        rooms.push_back(r.str());
    }
    return rooms;
}

std::string escapeRoomId(std::string_view roomId) { return text::urlEncode(roomId); }

std::string roomTopic(std::string_view roomId, std::string_view userId) {
    // Room "a#1" and user "u1" give "rooms/a%231/messages/u1".
    return "rooms/" + escapeRoomId(roomId) + "/messages/" + escapeRoomId(userId);
}

// subscribeRoom() cuts the last two characters, "/+", to get the head that senderOfRoomTopic()
// returns; the two have to keep matching.
std::string roomFilter(std::string_view roomId) { return "rooms/" + escapeRoomId(roomId) + "/messages/+"; }

std::string presenceTopic(std::string_view userId, std::string_view clientId) {
    return "presence/" + escapeRoomId(userId) + "/" + escapeRoomId(clientId);
}

std::string ownerTopic(std::string_view userId) { return "owner/" + escapeRoomId(userId); }

std::string watchUserId(std::string_view userId) { return std::string(userId) + "~watch"; }

std::optional<TopicSender> senderOfRoomTopic(std::string_view topic) {
    // rooms/<room>/messages/<user>
    const auto last = topic.rfind('/');
    if (topic.substr(0, 6) != "rooms/" || last == std::string_view::npos) return std::nullopt;
    const std::string_view head = topic.substr(0, last);
    const std::string_view user = topic.substr(last + 1);
    const std::string_view suffix = "/messages";
    // For "rooms/r1/messages/u1" the head has 17 characters, over the 6 + 9 of its fixed parts,
    // which leaves "r1" as the room; an empty room or one holding a "/" is refused.
    if (user.empty() || head.size() <= 6 + suffix.size() || head.substr(head.size() - suffix.size()) != suffix ||
        head.substr(6, head.size() - 6 - suffix.size()).find('/') != std::string_view::npos) {
        return std::nullopt;
    }
    // The head stays escaped because it is looked up as a key in topicRooms.
    return TopicSender{std::string(head), text::urlDecode(user), {}};
}

std::optional<TopicSender> senderOfPresenceTopic(std::string_view topic) {
    // presence/<user>/<client>
    if (topic.substr(0, 9) != "presence/") return std::nullopt;
    const std::string_view rest = topic.substr(9);
    const auto slash = rest.find('/');
    // Exactly two levels, neither empty: "u1/c1" passes, "/c1", "u1/" and "u1/c1/x" do not.
    if (slash == 0 || slash == std::string_view::npos || slash + 1 >= rest.size() ||
        rest.find('/', slash + 1) != std::string_view::npos) {
        return std::nullopt;
    }
    // The client id stays escaped; drainMain() compares it with its own id in escaped form.
    return TopicSender{"presence", text::urlDecode(rest.substr(0, slash)), std::string(rest.substr(slash + 1))};
}

}  // namespace kit::chat
