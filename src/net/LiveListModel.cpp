/*
 * Builds a room record entirely in the constructor. The dictionary is copied and its nulls are
 * replaced, the fields are read from that cleaned copy, and the status text is then chosen by
 * liveStatus. For a booked room bookedText yields both the text and, through its reference
 * parameter, the seconds left.
 */
#include "src/net/LiveListModel.h"

#include <cstdio>

#include "kit/foundation/Clock.h"
#include "kit/foundation/DateFormat.h"
#include "src/net/CommonUtils.h"

namespace client {

namespace {

std::string bookedText(const std::string& showtime, std::int64_t& secondsAhead) {
    const auto booked = kit::DateFormat::parse(showtime, "yyyy-MM-dd HH:mm:ss");
    // A time that can't be parsed counts as 0 seconds ahead and so gets the same text as one
    // already reached.
    secondsAhead = booked ? std::int64_t(*booked - kit::Clock::now()) : 0;
    if (secondsAhead < 1) return "预约直播";
    const auto s = std::int32_t(secondsAhead);
    char text[64];
    // Leftover seconds are dropped: 5430 gives 1 hour and 30 minutes, and 59 gives 0 and 0.
    std::snprintf(text, sizeof text, "即将直播 | %d小时%d分", s / 3600, (s % 3600) / 60);
    return text;
}

}  // namespace

LiveListModel::LiveListModel(const kit::Value& room) : dataSource(room) {
    // Must come before the reads below, which would otherwise meet the nulls.
    CommonUtils::convertNullData(dataSource);
    const kit::Value& d = dataSource;
    headUrl = d["icon"];
    nickname = d["nickname"];
    createTime = d["showtime"];
    liveStatus = d.get("status").integerValue();
    coverUrl = d["image"];
    title = d["topic"];
    uid = d["uid"];
    liveID = d.get("id").intValue();
    identityType = d.get("role").integerValue();
    isExpert = d.get("e_verify_status").integerValue() == 1;
    recordID = d["vu"];
    numberRate = d.get("rate").floatValue();
    viewernumber = d.get("viewership").integerValue();
    comments = d.get("followcount").integerValue();
    rate = d.get("bitrate").integerValue();
    orientation = d.get("orientation").integerValue() == 0 ? kPortrait : kLandscape;

    switch (liveStatus) {
        case Booked: liveStatusString = bookedText(createTime.stringValue(), orderInternal); break;
        case Live: liveStatusString = "正在直播"; break;
        case Recording: liveStatusString = "正在录制"; break;
        case Replay: {
            char text[64];
            std::snprintf(text, sizeof text, "回放 | 累计评论 %d", d.get("followcount").intValue());
            liveStatusString = text;
            break;
        }
        // Ended and any unlisted status share this text.
        default: liveStatusString = "直播结束"; break;
    }
}

}  // namespace client
