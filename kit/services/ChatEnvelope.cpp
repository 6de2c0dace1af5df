#include "kit/services/ChatEnvelope.h"

#include <algorithm>

#include "kit/foundation/Json.h"
#include "kit/foundation/Text.h"
#include "kit/foundation/Value.h"

namespace kit::chat {
namespace {

// Envelopes are flat: nothing in them nests deeper than this.
constexpr int kMaxDepth = 4;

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
    if (bytes.size() > kMaxPacketBytes) return std::nullopt;
    auto v = json::parse(bytes);
    if (!v || !v->isDict() || depthOf(*v) > kMaxDepth) return std::nullopt;
    return v;
}

bool readString(const Value& dict, const char* key, std::string& out) {
    const Value& v = dict[key];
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
    return json::write(v, false).value_or(std::string());
}

std::optional<Envelope> decodeEnvelope(std::string_view bytes) {
    auto v = parseLimited(bytes);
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
    if (!v || !(*v)["rooms"].isArray() || (*v)["rooms"].size() > kMaxRoomsPerPresence) return std::nullopt;
    std::vector<std::string> rooms;
    for (const Value& r : (*v)["rooms"].arr()) {
        if (!r.isString()) return std::nullopt;
        rooms.push_back(r.str());
    }
    return rooms;
}

std::string escapeRoomId(std::string_view roomId) { return text::urlEncode(roomId); }

std::string roomTopic(std::string_view roomId) { return "rooms/" + escapeRoomId(roomId) + "/messages"; }

std::string presenceTopic(std::string_view clientId) { return "presence/" + escapeRoomId(clientId); }

}  // namespace kit::chat
