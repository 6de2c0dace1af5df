#pragma once
// The live rooms of the run, in one place for every handler that reads or
// changes them: the store's "live" value (seeded from "store/live.json")
// holds "rooms", an array of room records, and "comments", the stored
// comments of each room by room id, newest first (the first ask makes
// "commentCount" of them from the seed's "commenters" and "commentLines").
//
// A room record keeps the wire keys of a room ("id", "uid", "nickname",
// "icon", "image", "status", "role", "e_verify_status", "rate",
// "viewership", "followcount", "bitrate", "orientation") with its title as
// "title" and, besides, "showtime", or "startsInSeconds": the show time lies
// that long after (before, when negative) the room is first described;
// "recordID" once a recording made it a replay; "refusal", the message with
// which the room check turns viewers away.

#include <string>

#include "backend/server/Store.h"
#include "kit/foundation/Value.h"

namespace backend {

struct LiveRoomStore {
    static kit::Value& live(Store& store);
    // The array of room records.
    static kit::Value& rooms(Store& store);
    // The record with this id (decimal text), or nullptr.
    static kit::Value* room(Store& store, const std::string& id);
    // A room as the service describes it ("liveShowDetail", a list entry).
    static kit::Value detail(kit::Value& room);
    // The stored comments of a room, newest first (made when first asked).
    static kit::Value& comments(Store& store, const kit::Value& room);
};

}  // namespace backend
