/*
 * Turns one prize entry into a record that also keeps its source dictionary. Input that is not a
 * dictionary leaves dataDic as the empty one, and the fields are read from that.
 */
#include "src/posts/TopicAwardModel.h"

#include "src/net/CommonUtils.h"

namespace client {

TopicAwardModel TopicAwardModel::initWithData(const kit::Value& data) {
    TopicAwardModel m;
    if (data.isDict()) m.dataDic = data;
    CommonUtils::convertNullData(m.dataDic);
    const kit::Value& d = m.dataDic;
    m.awardID = d["gid"].integerValue();
    m.awardname = d["prize"].stringValue();
    m.awardImageString = d["image"].stringValue();
    m.awardRank = d["rank"].integerValue();
    return m;
}

}  // namespace client
