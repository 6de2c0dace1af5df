#pragma once
// One user's place in a topic's heat ranking.

#include <cstdint>
#include <string>

#include "kit/foundation/Value.h"

namespace client {

class TopicRankModel {
public:
    static TopicRankModel initWithData(const kit::Value& data);

    kit::Value dataDic = kit::Value::dict();
    std::string uid;
    std::string headUrlString;
    std::string nickname;  // empty once the user's post is gone
    std::int32_t hotPostID = 0;
    std::int64_t hotNum = 0;
    std::int64_t rank = 0;         // 1 = first, 0 = not ranked
    std::int64_t awardStatus = 0;  // the won prize's id, 0 = none
    bool isAnonymous = false;
};

}  // namespace client
