#include "src/posts/QuestionCommentPost.h"

#include <utility>

#include "src/net/CommonUtils.h"

namespace client {

QuestionCommentPost::QuestionCommentPost(const kit::Value& row) {
    if (row.isDict()) dataDic = row;
    CommonUtils::convertNullData(dataDic);
    const kit::Value& d = std::as_const(dataDic);
    content = d["contents"].stringValue();
    nickName = d["nickname"].stringValue();
    questionID = d["id"].stringValue();
    uid = d["uid"].stringValue();
    headUrl = d["icon"].stringValue();
    timeLast = relativeTime(d["time_gap"].integerValue());
}

std::optional<std::string> QuestionCommentPost::relativeTime(std::int64_t g) {
    const std::int64_t s = g / 1000;
    if (g <= 59999) return std::to_string(s) + "秒前";
    if (g <= 3599999) return std::to_string(s / 60) + "分钟前";
    if (g <= 86399999) return std::to_string(s / 3600) + "小时前";
    if (g <= 2591999999) return std::to_string(s / 86400) + "天前";
    if (g <= 31103999999) return std::to_string(s / 2592000) + "个月前";
    return std::nullopt;
}

}  // namespace client
