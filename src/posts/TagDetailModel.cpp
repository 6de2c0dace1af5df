/*
 * Reads a board's details from a reply into a flat record. The nulls are converted first, in a
 * local value because the argument is const, so that the field reads below meet no nulls.
 */
#include "src/posts/TagDetailModel.h"

#include <limits>

#include "src/net/CommonUtils.h"

namespace client {

TagDetailModel TagDetailModel::initWithData(const kit::Value& raw) {
    kit::Value data = raw;
    CommonUtils::convertNullData(data);
    TagDetailModel m;
    m.isFocused = data["followStatus"].integerValue() != 0;
    m.members = data["members"].stringValue();
    m.postCount = data["todayPostNum"].stringValue();
    m.activity = data["active"].stringValue();
    m.tagname = data["tag"].stringValue();
    const std::int64_t id = data["id"].integerValue();
    // The range is checked before narrowing, since the cast alone could turn a large id into
    // another board's: 4294967297 would become 1.
    m.tagID = id < 0 || id > std::numeric_limits<std::int32_t>::max() ? 0 : std::int32_t(id);
    m.notice = data["notice"].stringValue();
    m.plateBgImageString = data["tagImage"].stringValue();
    m.plateImageString = data["tagIcon"].stringValue();
    m.plateIdentifier = data["postTagRole"].integerValue();
    m.carSeriesID = data["cid"].integerValue();
    m.countryID = data["cptid"].integerValue();
    m.areaID = data["tptid"].integerValue();
    return m;
}

}  // namespace client
