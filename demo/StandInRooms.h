#pragma once
// The demo's stand-in live rooms, kept live on the local servers: each live
// room of the back end's store publishes a titled test card (drawn and
// encoded once, then sent again as every picture) to its stream, and
// made-up members chat in its chat room on kit's clock, one line every few
// seconds.  Their anchors are elsewhere: the rooms send silence, never this
// device's microphone.  Each room still recording publishes a three-second
// clip of its card, which the RTMP server records and the back end turns
// into the room's replay.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Value.h"

namespace backend {
class LiveServers;
}
namespace kit {
class ChatRoomConnection;
class LivePublisher;
}  // namespace kit

namespace client {

class StandInRooms {
public:
    static constexpr double kChatSeconds = 4;

    // live: the store's "live" value (rooms, members, lines).
    // Grants each member a chat token of its own on the servers' broker.
    StandInRooms(backend::LiveServers& servers, kit::Value live);
    ~StandInRooms();
    StandInRooms(const StandInRooms&) = delete;
    StandInRooms& operator=(const StandInRooms&) = delete;

    // Publishers, members and the chat timer; rooms that fail to publish are skipped.
    void start();
    // The live rooms: {"uid", "title", ...} as the store has them.
    const std::vector<kit::Value>& rooms() const { return rooms_; }
    std::string streamUrl(const std::string& uid) const;
    // Lines sent to a room's chat so far, and sends not yet taken by the broker.
    std::int64_t sentTo(const std::string& chatRoomId) const;
    int inFlight() const { return inFlight_; }
    // Whether every room is publishing.
    bool publishing() const;

private:
    struct Room;
    void chat();

    std::string rtmpBase_;
    std::string brokerHost_;
    std::map<std::string, std::string> tokens_;  // member user id -> chat token
    int brokerPort_ = 0;
    kit::Value live_;
    std::vector<kit::Value> rooms_;
    std::vector<kit::Value> recording_;
    std::vector<std::unique_ptr<kit::LivePublisher>> clips_;
    // One connection a member (a user's client id is its own on the broker), in every room.
    std::map<std::string, std::unique_ptr<kit::ChatRoomConnection>> members_;
    std::vector<std::unique_ptr<Room>> running_;
    kit::TimerId timer_ = 0;
    std::int64_t ticks_ = 0;
    int inFlight_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace client
