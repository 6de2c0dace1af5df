#pragma once
// A topic: a time-boxed discussion theme with its prizes.  Built from a topic
// dictionary of the topic list or detail reply (`initWithData`), or from an
// opener's record for the composer (`fromValue`), which carries only the
// name as stored with posts and whether anonymous posts are allowed.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "kit/foundation/Value.h"
#include "src/posts/TopicAwardModel.h"

namespace client {

class TopicModel {
public:
    TopicModel() = default;
    TopicModel(std::string title, int anonymous) : topicTitle(std::move(title)), isAnonymous(anonymous) {}

    static TopicModel initWithData(const kit::Value& data);
    // From an opener's record {"topicTitle", "isAnonymous"}; missing keys read as empty.
    static TopicModel fromValue(const kit::Value& data) {
        return TopicModel{data["topicTitle"].stringValue(), data["isAnonymous"].intValue() == 1 ? 1 : 0};
    }
    // The record `fromValue` reads, with the name as given.
    kit::Value composerRecord(const std::string& title) const;

    std::string topicTitle;
    int isAnonymous = 0;  // 1 when the topic accepts anonymous posts

    kit::Value dataDic = kit::Value::dict();
    std::int64_t topicID = 0;
    std::string topicBrief;
    std::string bgImageString;
    std::string iconString;
    std::string topicBg;
    std::int64_t awardsCount = 0;
    std::string topicRule;
    std::string topicTime;  // the dates of start and end, "start-end"
    std::string startDateTime;
    std::string endDateTime;
    bool isDisplay = false;
    std::int64_t topicPostNum = 0;
    bool isEnd = false;  // decided once, against the clock at construction
    std::vector<TopicAwardModel> awardArray;
};

}  // namespace client
