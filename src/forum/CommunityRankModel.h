#pragma once
// One community ranking as the rankings list sends it: its type (which the
// detail asks for), icon, name, size, explanation and leading users.

#include <cstdint>
#include <string>
#include <vector>

#include "kit/foundation/Value.h"
#include "src/forum/RankPerson.h"

namespace client {

class CommunityRankModel {
public:
    static CommunityRankModel initWithData(const kit::Value& data);

    kit::Value dataSource = kit::Value::dict();
    std::int64_t rankID = 0;  // "actionType", sent as the detail's "op_type"
    std::string rankIcon;
    std::string rankName;
    std::int64_t rankNumber = 0;
    std::string rankDescription;
    std::vector<RankPerson> topUsers;  // empty when "top_users" is not a list
};

}  // namespace client
