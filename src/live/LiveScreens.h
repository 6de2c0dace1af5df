#pragma once

namespace client {

// Registers the room viewer ("live") with the router.  It opens with
// "liveID" (or, from a community entry, "target" of a "type" 9 entry, else
// "bizId"), "vodStyle" (1 for a replay), "chatRoomId" and, optionally,
// "liveModel", a room dictionary that fills the header before the room
// check returns.
void registerLiveScreens();

}  // namespace client
