#pragma once
// One prize of a topic, as the topic's "postThemePrizes" list gives it.

#include <cstdint>
#include <optional>
#include <string>

#include "kit/foundation/Value.h"

namespace client {

class TopicAwardModel {
public:
    static TopicAwardModel initWithData(const kit::Value& data);

    kit::Value dataDic = kit::Value::dict();
    std::string awardname;
    std::optional<std::string> code;  // never filled from a reply
    std::int64_t awardID = 0;
    std::int64_t awardRank = 0;
    std::string awardImageString;
};

}  // namespace client
