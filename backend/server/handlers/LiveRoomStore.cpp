#include "backend/server/handlers/LiveRoomStore.h"

#include <cmath>

#include "kit/foundation/Clock.h"
#include "kit/foundation/DateFormat.h"

namespace backend {
namespace {

constexpr const char* kShowtimePattern = "yyyy-MM-dd HH:mm:ss";
// Every sixth stored comment answers the one two floors below it.
constexpr std::int64_t kQuoteEvery = 6;
constexpr std::int64_t kCommentSpacingMs = 90000;

// The process's clock: in-process tests run the stand-in on their manual
// clock, so show times agree with the client's and with bookings it sends.
double serverNow() { return std::floor(kit::Clock::now()); }

// Made-up comments for a room's "commentCount": the seed's commenters take
// turns with its lines, oldest first, then they are turned newest first.
kit::Value seededComments(const kit::Value& live, const kit::Value& room) {
    const kit::Value& people = live["commenters"];
    const kit::Value& lines = live["commentLines"];
    const std::int64_t count = room["commentCount"].integerValue();
    kit::Value oldestFirst = kit::Value::array();
    if (!people.isArray() || people.arr().empty() || !lines.isArray() || lines.arr().empty()) return oldestFirst;
    for (std::int64_t i = 1; i <= count; ++i) {
        const kit::Value& who = people.at(std::size_t(i) % people.arr().size());
        kit::Value c{{"icon", who["icon"]},
                     {"nickname", who["nickname"]},
                     {"uid", who["uid"]},
                     {"carType", who["carType"]},
                     {"title", who["title"]},
                     {"titleIcon", who["titleIcon"]},
                     {"favourites", 0},
                     {"anonymous", 0},
                     {"index", i},
                     {"content", lines.at(std::size_t(i) % lines.arr().size())},
                     {"qindex", 0},
                     {"qnickname", ""},
                     {"qcontent", ""},
                     {"timeGap", (count - i + 1) * kCommentSpacingMs}};
        if (i % kQuoteEvery == 0 && i > 2) {
            const kit::Value& quoted = oldestFirst.at(std::size_t(i - 3));
            c["qindex"] = quoted["index"];
            c["qnickname"] = quoted["nickname"];
            c["qcontent"] = quoted["content"];
        }
        oldestFirst.push(std::move(c));
    }
    kit::Value newestFirst = kit::Value::array();
    for (auto it = oldestFirst.arr().rbegin(); it != oldestFirst.arr().rend(); ++it) newestFirst.push(*it);
    return newestFirst;
}

}  // namespace

kit::Value& LiveRoomStore::live(Store& store) { return store.at("live"); }

kit::Value& LiveRoomStore::rooms(Store& store) {
    kit::Value& all = live(store)["rooms"];
    if (!all.isArray()) all = kit::Value::array();
    return all;
}

kit::Value* LiveRoomStore::room(Store& store, const std::string& id) {
    if (id.empty()) return nullptr;
    for (kit::Value& r : rooms(store).arr()) {
        if (r["id"].stringValue() == id) return &r;
    }
    return nullptr;
}

kit::Value LiveRoomStore::detail(kit::Value& room) {
    // The show time is fixed the first time the room is described.
    if (!room.has("showtime") && room.has("startsInSeconds")) {
        room["showtime"] =
            kit::DateFormat::format(serverNow() + room["startsInSeconds"].doubleValue(), kShowtimePattern);
    }
    kit::Value d = kit::Value::dict();
    for (const char* key : {"id", "uid", "nickname", "icon", "image", "showtime", "status", "role", "e_verify_status",
                            "rate", "viewership", "followcount", "bitrate", "orientation"}) {
        d[key] = room.has(key) ? room[key] : kit::Value("");
    }
    d["topic"] = room["title"];
    d["vu"] = room["recordID"].stringValue();
    return d;
}

kit::Value& LiveRoomStore::comments(Store& store, const kit::Value& room) {
    kit::Value& state = live(store);
    kit::Value& all = state["comments"];
    if (!all.isDict()) all = kit::Value::dict();
    const std::string id = room["id"].stringValue();
    if (!all[id].isArray()) all[id] = seededComments(state, room);
    return all[id];
}

}  // namespace backend
