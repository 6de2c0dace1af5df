#pragma once
// One row of the system notice list as its cell shows it.  The record also
// carries the question fields of the cell's other (unused) look; a system
// notice fills only the text, its target, its date and its type.

#include <cstdint>
#include <string>

#include "kit/foundation/Value.h"

namespace client {

class GrabePost {
public:
    struct Coordinate {
        double latitude = 0;
        double longitude = 0;
    };

    // A notice of "sysNotice": "content", "target", "type" and "time" (ms since 1970).
    static GrabePost initWithSystemData(const kit::Value& data);
    // "time" in milliseconds as a local "yyyy.MM.dd" date, whole seconds
    // first; empty for a time that is not a plausible date.
    static std::string noticeDate(const kit::Value& time);

    kit::Value dataSource;
    std::string headUrl;
    std::string nickname;
    std::string questionID;
    std::string questionContent;
    std::string carType;
    std::string askUID;
    std::string questionTime;
    bool isCarFriend = false;
    bool isExpert = false;
    bool isRobert = false;
    std::string distance;
    bool isMale = false;
    std::int64_t notiType = 0;
    Coordinate coor;
};

}  // namespace client
