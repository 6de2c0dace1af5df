// Recordings of live rooms.  The RTMP server reports each finished
// recording (a form with the stream name and the file's path); the back end
// gives it a new video id, keeps a copy beside the store, turns the stream's
// rooms that are recording (status 4) into replays (status 5) carrying that
// id, and serves the copy by the player account and video id, with byte
// ranges so players can seek.  Only the recordings a room names (or an
// anchor's broadcast still on awaits) are kept: the stand-in's live rooms
// are recorded on every run too, and nothing lists those.
//
// Only reports carrying the secret the RTMP server was started with ("live"
// -> "record_secret", in the query as "secret") and only files inside the
// recording folder the store names ("live" -> "record_dir"), both set by
// whoever started the server, are taken; a video id is only ever a key into
// the table: no request names a path.

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "backend/server/Registry.h"
#include "kit/foundation/Value.h"

namespace backend {
namespace {

namespace fs = std::filesystem;

constexpr const char* kRecordDonePath = "/live/record_done";
constexpr const char* kReplayPath = "/replay/";
constexpr const char* kRecordingsFolder = "recordings";

kit::Value& live(Store& store) { return store.at("live", [] { return kit::Value::dict(); }); }

HttpReply failure(const char* message, int status) { return HttpReply::json(kit::Value{{"error", message}}, status); }

bool inside(const fs::path& file, const fs::path& dir) {
    std::error_code ec;
    const fs::path f = fs::weakly_canonical(file, ec);
    const fs::path d = fs::weakly_canonical(dir, ec);
    if (ec || d.empty()) return false;
    auto [end, it] = std::mismatch(d.begin(), d.end(), f.begin(), f.end());
    return end == d.end() && it != f.end();
}

// Compared in a time that does not tell how much of it matched.
bool sameSecret(const std::string& given, const std::string& expected) {
    if (expected.empty() || given.size() != expected.size()) return false;
    unsigned char differ = 0;
    for (std::size_t i = 0; i < given.size(); ++i) differ |= (unsigned char)(given[i] ^ expected[i]);
    return differ == 0;
}

// A recording no room names yet is still awaited while an anchor's own
// broadcast of its stream is on: its end takes the recording (LiveShows.cpp).
bool awaited(const kit::Value& rooms, const std::string& stream) {
    for (const kit::Value& room : rooms.arr()) {
        const std::int64_t status = room["status"].integerValue();
        if (room["uid"].stringValue() == stream && (status == 1 || status == 2) && room.has("start")) return true;
    }
    return false;
}

// Drops the kept recordings no room names or awaits, so a kept store holds
// only replays a list can open.
void dropUnnamed(Store& store, kit::Value& state) {
    const kit::Value& rooms = state["rooms"];
    std::set<std::string> named;
    for (const kit::Value& room : rooms.arr()) named.insert(room["recordID"].stringValue());
    kit::Value kept = kit::Value::dict();
    for (const auto& [videoId, video] : state["videos"].dict_()) {
        if (named.count(videoId) || awaited(rooms, video["stream"].stringValue())) {
            kept[videoId] = video;
            continue;
        }
        // Only our own copies go; stores of earlier versions name the stream server's file.
        std::error_code ec;
        if (video.has("file")) fs::remove(fs::path(store.folder()) / video["file"].stringValue(), ec);
    }
    state["videos"] = std::move(kept);
}

HttpReply recordDone(RouteCall& call) {
    kit::Value& state = live(call.store);
    if (!sameSecret(call.http.queryValue("secret"), state["record_secret"].stringValue())) {
        return failure("not the stream server", 403);
    }
    const std::string dir = state["record_dir"].stringValue();
    const std::string name = call.http.formValue("name");
    const std::string path = call.http.formValue("path");
    std::error_code ec;
    if (dir.empty() || name.empty() || !inside(path, dir) || !fs::is_regular_file(path, ec)) {
        return failure("unknown recording", 400);
    }
    const std::int64_t number = state["next_video"].integerValue() + 1;
    const std::string videoId = "rec" + std::to_string(number);
    // The stream server's folder goes with its run; the recording is kept
    // beside the store, so a kept store's replays play in any later run.
    const std::string kept = std::string(kRecordingsFolder) + "/" + videoId + ".flv";
    const fs::path target = fs::path(call.store.folder()) / kept;
    fs::create_directories(target.parent_path(), ec);
    fs::remove(target, ec);
    // A second name for the file where both folders share a disk, else a copy.
    fs::create_hard_link(path, target, ec);
    if (ec && !fs::copy_file(path, target, ec)) return failure("recording not kept", 500);
    state["next_video"] = number;
    state["videos"][videoId] = kit::Value{{"file", kept}, {"stream", name}};
    // Rooms of this stream that were recording become replays of it.
    kit::Value& rooms = state["rooms"];
    if (rooms.isArray()) {
        for (kit::Value& room : rooms.arr()) {
            if (room["uid"].stringValue() == name && room["status"].intValue() == 4) {
                room["status"] = 5;
                room["recordID"] = videoId;
            }
        }
    }
    dropUnnamed(call.store, state);
    return HttpReply::json(kit::Value{{"videoId", videoId}});
}

// "bytes=A-B", "bytes=A-" or "bytes=-N" against a size; false when it
// cannot be served (the answer is then 416).
bool parseRange(const std::string& header, std::uintmax_t size, std::uintmax_t& from, std::uintmax_t& to) {
    if (header.rfind("bytes=", 0) != 0 || size == 0) return false;
    const std::string spec = header.substr(6);
    const auto dash = spec.find('-');
    if (dash == std::string::npos || spec.find(',') != std::string::npos) return false;
    const std::string a = spec.substr(0, dash), b = spec.substr(dash + 1);
    auto number = [](const std::string& t, std::uintmax_t& out) {
        if (t.empty() || t.size() > 18 || t.find_first_not_of("0123456789") != std::string::npos) return false;
        out = std::stoull(t);
        return true;
    };
    if (a.empty()) {
        std::uintmax_t n = 0;
        if (!number(b, n) || n == 0) return false;
        from = n >= size ? 0 : size - n;
        to = size - 1;
        return true;
    }
    if (!number(a, from) || from >= size) return false;
    to = size - 1;
    if (!b.empty()) {
        std::uintmax_t last = 0;
        if (!number(b, last) || last < from) return false;
        to = std::min(last, size - 1);
    }
    return true;
}

HttpReply replay(RouteCall& call) {
    // /replay/<account>/<video id>
    const std::string rest = call.http.path.substr(std::string(kReplayPath).size());
    const auto slash = rest.find('/');
    if (slash == std::string::npos) return failure("no such video", 404);
    const std::string account = rest.substr(0, slash), videoId = rest.substr(slash + 1);
    const std::string expected = call.settings["live"]["player_account"].stringValue();
    if (expected.empty() || account != expected) return failure("no such account", 404);
    const kit::Value& video = live(call.store)["videos"][videoId];
    if (!video.isDict()) return failure("no such video", 404);
    // Kept below the store's folder; stores of earlier versions name a path.
    const std::string path = video.has("file") ? call.store.folder() + "/" + video["file"].stringValue()
                                               : video["path"].stringValue();
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return failure("recording unavailable", 404);

    std::uintmax_t from = 0, to = size == 0 ? 0 : size - 1;
    const std::string range = call.http.header("Range");
    const bool partial = !range.empty();
    if (partial && !parseRange(range, size, from, to)) {
        HttpReply r = failure("range not satisfiable", 416);
        r.headers.emplace_back("Content-Range", "bytes */" + std::to_string(size));
        return r;
    }
    // Only the asked bytes are sent, from the file a piece at a time, with their Content-Range.
    HttpReply reply = HttpReply::text("", partial ? 206 : 200);
    if (size > 0) reply.file = FileSlice{path, from, to - from + 1};
    reply.contentType = "video/x-flv";
    reply.headers.emplace_back("Accept-Ranges", "bytes");
    if (partial) {
        reply.headers.emplace_back("Content-Range", "bytes " + std::to_string(from) + "-" + std::to_string(to) + "/" +
                                                        std::to_string(size));
    }
    return reply;
}

const RouteRegistration recordDoneRoute("POST", kRecordDonePath, recordDone);
const RouteRegistration replayRoute("GET", std::string(kReplayPath) + "*", replay);

}  // namespace
}  // namespace backend
