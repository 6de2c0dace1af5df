/*
 * Fills a topic from its dictionary and adds what the dictionary does not state directly: the span
 * of dates and whether the topic is over. Each entry of the prize list is handed to
 * TopicAwardModel. composerRecord goes the other way and packs the little the composer needs.
 */
#include "src/posts/TopicModel.h"

#include "kit/foundation/Clock.h"
#include "kit/foundation/DateFormat.h"
#include "src/net/CommonUtils.h"

namespace client {
namespace {

// The date part of "yyyy-MM-dd HH:mm:ss": up to the first blank, or all of it.
std::string topicDatePart(const std::string& dateTime) { return dateTime.substr(0, dateTime.find(' ')); }

}  // namespace

TopicModel TopicModel::initWithData(const kit::Value& data) {
    TopicModel m;
    // Anything but a dictionary is ignored, and the fields are then read from the empty default.
    if (data.isDict()) m.dataDic = data;
    CommonUtils::convertNullData(m.dataDic);
    const kit::Value& d = m.dataDic;
    m.topicID = d["id"].integerValue();
    m.topicTitle = d["theme"].stringValue();
    m.topicBrief = d["brief"].stringValue();
    m.topicRule = d["rule"].stringValue();
    m.topicPostNum = d["postcount"].integerValue();
    m.awardsCount = d["prizecount"].integerValue();
    m.bgImageString = d["image"].stringValue();
    m.isDisplay = d["display"].integerValue() == 1;
    m.isAnonymous = d["anonymous"].integerValue() == 1 ? 1 : 0;
    m.startDateTime = d["starttime"].stringValue();
    m.endDateTime = d["endtime"].stringValue();
    m.iconString = d["icon"].stringValue();
    m.topicBg = d["background"].stringValue();
    // "2020-01-01 08:00:00" and "2020-01-31 20:00:00" give "2020-01-01-2020-01-31"; with both
    // missing the result is just "-".
    m.topicTime = topicDatePart(m.startDateTime) + "-" + topicDatePart(m.endDateTime);
    if (!m.endDateTime.empty()) {
        // An end that does not parse is no end: the topic stays open.
        const auto end = kit::DateFormat::parse(m.endDateTime, "yyyy-MM-dd HH:mm:ss");
        // The parse result is tested before it is dereferenced. At the exact end time the topic
        // still counts as open.
        m.isEnd = end && kit::Clock::now() > *end;
    }
    const kit::Value& prizes = d["postThemePrizes"];
    // A missing or malformed list leaves awardArray empty, whatever awardsCount says.
    if (prizes.isArray()) {
        for (const kit::Value& prize : prizes.arr()) m.awardArray.push_back(TopicAwardModel::initWithData(prize));
    }
    return m;
}

kit::Value TopicModel::composerRecord(const std::string& title) const {
    // The name comes from the argument, not from topicTitle, so the caller decides which form of
    // it is passed on.
    return kit::Value{{"topicTitle", title}, {"isAnonymous", isAnonymous}};
}

}  // namespace client
