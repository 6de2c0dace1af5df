/*
 * Turns one ranking entry into typed fields, keeping the entry itself in dataDic.
 */
#include "src/forum/TopicRankModel.h"

#include "src/net/CommonUtils.h"

namespace client {

TopicRankModel TopicRankModel::initWithData(const kit::Value& data) {
    TopicRankModel m;
    if (data.isDict()) m.dataDic = data;
    // Runs before any field is read, so the fields come from the converted dictionary. Data that
    // is not a dictionary leaves the empty default in place.
    CommonUtils::convertNullData(m.dataDic);
    const kit::Value& d = m.dataDic;
    m.uid = d["uid"].stringValue();
    m.nickname = d["nickname"].stringValue();
    m.rank = d["rank"].integerValue();
    m.headUrlString = d["icon"].stringValue();
    m.hotNum = d["heat"].integerValue();
    m.awardStatus = d["ptpid"].integerValue();
    m.hotPostID = d["pid"].intValue();
    m.isAnonymous = d["anonymous"].integerValue() == 1;
    return m;
}

}  // namespace client
