#pragma once
// One live room as the back end describes it: the anchor, title and cover,
// the room's state and figures, and a status text worked out once, when the
// record is made (a booked room's countdown is not updated afterwards).

#include <cstdint>
#include <memory>
#include <string>

#include "kit/foundation/Value.h"

namespace client {

class LiveListModel {
public:
    enum Status : std::int64_t { Booked = 1, Live = 2, Ended = 3, Recording = 4, Replay = 5 };
    // Interface orientations: portrait and landscape-right.
    static constexpr std::int64_t kPortrait = 1;
    static constexpr std::int64_t kLandscape = 3;

    // From a room dictionary, after its top-level nulls become empty texts.
    explicit LiveListModel(const kit::Value& room);

    kit::Value dataSource;
    // Texts as the reply gives them (a number stays a number); null when missing.
    kit::Value coverUrl;   // "image"
    kit::Value headUrl;    // "icon"
    kit::Value nickname;   // "nickname"
    kit::Value createTime; // "showtime", "yyyy-MM-dd HH:mm:ss"
    kit::Value uid;        // "uid", also the room's chat room
    kit::Value title;      // "topic"
    std::int64_t liveID = 0;
    std::string liveStatusString;
    std::int64_t liveStatus = 0;
    std::int64_t identityType = 0;  // 1 board manager, 2 vice manager
    bool isExpert = false;
    // Seconds from the making of the record to the booked time (booked rooms only).
    std::int64_t orderInternal = 0;
    kit::Value recordID;  // "vu"
    float numberRate = 0;
    std::int64_t viewernumber = 0;
    std::int64_t comments = 0;
    std::int64_t rate = 0;
    std::int64_t orientation = kPortrait;
};

using LiveListModelPtr = std::shared_ptr<LiveListModel>;

}  // namespace client
