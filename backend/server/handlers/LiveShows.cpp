// Live rooms as their anchors make them (QA_platform function 27), kept in
// the store's "live"."rooms" beside the recordings:
//   op_type 1  a page of 15 rooms of a type ("status": 0 all, 2 live, 5
//              replays), newest first, with the asker's own state at the top
//              level: -3 and "id" for an unfinished room, 1 with "id" and
//              "showtime" (milliseconds) for a booked one, else 0;
//   op_type 2  a new room: "status" 2 goes live now (answered 2 with "id"),
//              1 books "time" (milliseconds, within a day; answered 1); an
//              unfinished room of the anchor is answered -3 with its "id";
//   op_type 3  the anchor's status change: 2 is live, 3 ends the room
//              (answered 3 with "duration" in milliseconds and "viewership"); a room that
//              was live goes on recording (4) until the RTMP server reports
//              its recording, which makes it a replay (5).
// Rooms are LiveRoomStore's records; a room that went live also keeps
// "start" (seconds), from which its end reports the duration.  A room whose
// anchor is away ("anchorAway") has no stand-in stream in the demo.

#include <algorithm>
#include <string>
#include <utility>

#include "backend/server/Registry.h"
#include "backend/server/handlers/AccountTable.h"
#include "backend/server/handlers/LiveRoomStore.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/DateFormat.h"
#include "kit/foundation/Text.h"

namespace backend {
namespace {

constexpr std::size_t kShowsPage = 15;
constexpr std::size_t kTitleUnits = 20;
constexpr std::int64_t kFirstShowId = 9100;
// A booking is for 10 minutes to a day ahead; a minute's grace either side
// for the clocks of phone and server.
constexpr double kEarliestBooking = 600 - 60;
constexpr double kLatestBooking = 86400 + 60;
// Bit rates a publisher can be asked for.
constexpr std::int64_t kLowestBitrate = 100000;
constexpr std::int64_t kHighestBitrate = 4000000;
constexpr std::int64_t kDefaultBitrate = 250000;
constexpr const char* kShowTimeFormat = "yyyy-MM-dd HH:mm:ss";

kit::Value& showRooms(Store& store) { return LiveRoomStore::rooms(store); }

kit::Value* showRoom(Store& store, std::int64_t id) { return LiveRoomStore::room(store, std::to_string(id)); }

// The anchor's room that is not over: live (2) or booked (1).
kit::Value* openRoomOf(Store& store, const std::string& uid, std::int64_t status) {
    for (kit::Value& room : showRooms(store).arr()) {
        if (room["uid"].stringValue() == uid && room["status"].integerValue() == status) return &room;
    }
    return nullptr;
}

// A room's show time in milliseconds since 1970 (0 when it has none).
std::int64_t showtimeMs(kit::Value& room) {
    const kit::Value detail = LiveRoomStore::detail(room);
    const auto at = kit::DateFormat::parse(detail["showtime"].stringValue(), kShowTimeFormat);
    return at ? std::int64_t(*at) * 1000 : 0;
}

bool ofType(const kit::Value& room, std::int64_t type) {
    const std::int64_t status = room["status"].integerValue();
    if (type == 2) return status == 2;
    if (type == 5) return status == 5;
    return true;
}

kit::Value listShows(ServiceCall& call) {
    const kit::Value& data = call.request.data;
    const std::int64_t type = data["status"].integerValue();
    const std::int64_t page = std::max<std::int64_t>(1, data["pageid"].integerValue());
    const std::string uid = AccountTable::signedInUid(call.request);
    kit::Value reply = AccountTable::reply(0, "");
    reply.erase("message");
    if (!uid.empty()) {
        if (const kit::Value* open = openRoomOf(call.store, uid, 2)) {
            reply["status"] = -3;
            reply["id"] = (*open)["id"].integerValue();
        } else if (kit::Value* booked = openRoomOf(call.store, uid, 1)) {
            reply["status"] = 1;
            reply["id"] = (*booked)["id"].integerValue();
            reply["showtime"] = showtimeMs(*booked);
        }
    }
    // Newest first: the store keeps rooms in the order they were made.
    auto& rooms = showRooms(call.store).arr();
    kit::Value shows = kit::Value::array();
    std::size_t skip = std::size_t(page - 1) * kShowsPage;
    for (auto it = rooms.rbegin(); it != rooms.rend() && shows.size() < kShowsPage; ++it) {
        if (!ofType(*it, type)) continue;
        if (skip > 0) {
            --skip;
            continue;
        }
        shows.push(LiveRoomStore::detail(*it));
    }
    reply["liveShowDetails"] = std::move(shows);
    return reply;
}

std::int64_t saneBitrate(const kit::Value& v) {
    const std::int64_t asked = v.integerValue();
    if (asked <= 0) return kDefaultBitrate;
    return std::clamp(asked, kLowestBitrate, kHighestBitrate);
}

kit::Value createShow(ServiceCall& call) {
    const kit::Value& data = call.request.data;
    const std::string uid = AccountTable::signedInUid(call.request);
    if (uid.empty()) return AccountTable::reply(0, "请先登录");
    const std::int64_t status = data["status"].integerValue();
    if (status != 1 && status != 2) return AccountTable::reply(0, "参数错误");
    // Decoded and held to the text rule by the server (showTexts), never blank.
    const std::string title = kit::text::trim(data["topic"].stringValue());
    if (const kit::Value* open = openRoomOf(call.store, uid, 2)) {
        kit::Value reply = AccountTable::reply(-3, "您还有一场直播没有结束");
        reply["id"] = (*open)["id"].integerValue();
        return reply;
    }
    if (openRoomOf(call.store, uid, 1) && status == 1) return AccountTable::reply(0, "您已经预约了一场直播");
    const double now = kit::Clock::now();
    double showtime = now;
    if (status == 1) {
        showtime = double(data["time"].integerValue() / 1000);
        if (showtime - now < kEarliestBooking) return AccountTable::reply(0, "预约时间必须大于10分钟");
        if (showtime - now > kLatestBooking) return AccountTable::reply(0, "预约时间必须在24小时之内");
    }
    // Going live now takes over a booking of the same anchor.
    if (kit::Value* booked = status == 2 ? openRoomOf(call.store, uid, 1) : nullptr) (*booked)["status"] = 3;

    kit::Value& live = call.store.at("live");
    std::int64_t id = std::max(live["next_show"].integerValue(), kFirstShowId);
    for (const kit::Value& room : showRooms(call.store).arr()) id = std::max(id, room["id"].integerValue() + 1);
    live["next_show"] = id + 1;
    const kit::Value user = AccountTable::user(call.store, uid);
    kit::Value room{{"id", id},
                    {"uid", uid},
                    {"status", status},
                    {"title", title},
                    {"nickname", user["nickname"].stringValue()},
                    {"icon", user["icon"].stringValue()},
                    {"image", data["url"].stringValue()},
                    {"role", 0},
                    {"e_verify_status", 0},
                    {"bitrate", saneBitrate(data["bitrate"])},
                    {"orientation", data["orientation"].integerValue()},
                    {"rate", 1.0},
                    {"viewership", 0},
                    {"followcount", 0},
                    {"commentCount", 0},
                    {"showtime", kit::DateFormat::format(showtime, kShowTimeFormat)}};
    showRooms(call.store).push(std::move(room));
    kit::Value reply = AccountTable::reply(int(status), status == 1 ? "预约成功" : "创建成功");
    reply["id"] = id;
    return reply;
}

// The stream server may report the recording before the anchor's end
// arrives (publishing stops as the end is sent): a recording of the stream
// that no room has taken yet is this room's.
void takeEarlyRecording(Store& store, kit::Value& room) {
    const kit::Value& videos = LiveRoomStore::live(store)["videos"];
    if (!videos.isDict()) return;
    for (const auto& [videoId, video] : videos.dict_()) {
        if (video["stream"].stringValue() != room["uid"].stringValue()) continue;
        bool taken = false;
        for (const kit::Value& other : showRooms(store).arr()) taken = taken || other["recordID"].stringValue() == videoId;
        if (taken) continue;
        room["status"] = 5;
        room["recordID"] = videoId;
        return;
    }
}

kit::Value changeShowStatus(ServiceCall& call) {
    const kit::Value& data = call.request.data;
    const std::string uid = AccountTable::signedInUid(call.request);
    if (uid.empty()) return AccountTable::reply(0, "请先登录");
    kit::Value* room = showRoom(call.store, data["id"].integerValue());
    if (!room || (*room)["uid"].stringValue() != uid) return AccountTable::reply(0, "该直播不存在");
    const std::int64_t now = (*room)["status"].integerValue();
    const double clock = kit::Clock::now();
    switch (data["status"].integerValue()) {
        case 2: {
            if (now != 1 && now != 2) return AccountTable::reply(0, "该直播已结束");
            (*room)["status"] = 2;
            if (!(*room).has("start")) (*room)["start"] = clock;
            return AccountTable::reply(2, "");
        }
        case 3: {
            if (now != 1 && now != 2) return AccountTable::reply(0, "该直播已结束");
            const bool wentLive = (*room).has("start");
            // Milliseconds.
            const std::int64_t duration =
                wentLive ? std::int64_t((clock - (*room)["start"].doubleValue()) * 1000) : 0;
            // A room that streamed waits for its recording; one that never did is simply over.
            (*room)["status"] = wentLive ? 4 : 3;
            if (wentLive) takeEarlyRecording(call.store, *room);
            kit::Value reply = AccountTable::reply(3, "直播已结束");
            reply["duration"] = std::max<std::int64_t>(0, duration);
            reply["viewership"] = (*room)["viewership"].integerValue();
            return reply;
        }
        default: return AccountTable::reply(0, "参数错误");
    }
}

const HandlerRegistration showListHandler("QA_platform", 27, 1, listShows);
const TextRules showTexts{{{"topic", "标题", kit::WrittenText::Lines::One, kTitleUnits, TextField::Written::Backslashed,
                             "标题不能超过20字", "标题不能为空", TextField::Blank::Refused, "标题不能为空"}}};
const HandlerRegistration showCreateHandler("QA_platform", 27, 2, showTexts, createShow);
const HandlerRegistration showStatusHandler("QA_platform", 27, 3, changeShowStatus);

}  // namespace
}  // namespace backend
