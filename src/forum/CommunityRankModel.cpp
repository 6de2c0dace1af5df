/*
 * Turns one ranking's dictionary into typed fields, converting nulls first so that both the fields
 * and the kept dictionary come from converted data.
 */
#include "src/forum/CommunityRankModel.h"

#include <algorithm>

#include "src/net/CommonUtils.h"

namespace client {

CommunityRankModel CommunityRankModel::initWithData(const kit::Value& data) {
    CommunityRankModel m;
    // Other input leaves the default empty dictionary, and the fields are read from that.
    if (data.isDict()) m.dataSource = data;
    CommonUtils::convertNullData(m.dataSource);
    const kit::Value& d = m.dataSource;
    m.rankID = d["actionType"].integerValue();
    m.rankIcon = d["icon"].stringValue();
    m.rankName = d["name"].stringValue();
    // A count below zero is no count.
    m.rankNumber = std::max<std::int64_t>(0, d["num"].integerValue());
    m.rankDescription = d["desc"].stringValue();
    for (const kit::Value& user : d["top_users"].arr()) m.topUsers.push_back(RankPerson::initWithData(user));
    return m;
}

}  // namespace client
