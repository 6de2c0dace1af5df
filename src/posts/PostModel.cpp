/*
 * Cleans an item's dictionary first and reads its age from the cleaned copy; data that is not a
 * dictionary becomes an empty one.
 */
#include "src/posts/PostModel.h"

#include "src/net/CommonUtils.h"

namespace client {

PostModel::PostModel(kit::Value data) {
    if (!data.isDict()) data = kit::Value::dict();
    dataSource = std::move(CommonUtils::convertNullData(data));
    time = relativeAge(dataSource["time_gap"].integerValue());
}

std::string PostModel::relativeAge(std::int64_t ms) { return CommonUtils::relativeTimeText(ms).value_or(""); }

}  // namespace client
