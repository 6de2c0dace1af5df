#pragma once
// A board's details: what the board page builds from its post list reply
// ("postTagUserInfo") and hands to the board detail page and the car-club
// composer.  The composer reads the board's places in its second and third
// tag groups (areaID and countryID) and the car series of a club (0 when
// none).

#include <cstdint>
#include <string>

#include "kit/foundation/Value.h"

namespace client {

struct TagDetailModel {
    std::int64_t countryID = 0;
    std::int64_t areaID = 0;
    bool isFocused = false;
    std::string members = {};
    std::string postCount = {};
    std::string activity = {};
    std::string tagname = {};
    std::int32_t tagID = 0;
    std::string notice = {};
    std::string plateBgImageString = {};
    std::string plateImageString = {};
    // The signed-in user's role: 0 none, 1 head (may write the notice), 2 deputy.
    std::int64_t plateIdentifier = 0;
    std::int64_t carSeriesID = 0;

    // What the router hands over: {"countryID", "areaID"}.
    static TagDetailModel fromValue(const kit::Value& data) {
        return TagDetailModel{data["countryID"].integerValue(), data["areaID"].integerValue()};
    }
    // The reply's board details; nulls read as empty texts and ids out of
    // the 32-bit range as 0.
    static TagDetailModel initWithData(const kit::Value& data);
};

}  // namespace client
