/*
 * Copies a server row into plain fields after cleaning its null values; a row that is not a
 * dictionary is read as an empty one.
 */
#include "src/posts/QuestionCommentPost.h"

#include <utility>

#include "src/net/CommonUtils.h"

namespace client {

QuestionCommentPost::QuestionCommentPost(const kit::Value& row) {
    if (row.isDict()) dataDic = row;
    CommonUtils::convertNullData(dataDic);
    // Reading through a const reference means that looking up a missing key cannot add it to
    // dataDic.
    const kit::Value& d = std::as_const(dataDic);
    content = d["contents"].stringValue();
    nickName = d["nickname"].stringValue();
    questionID = d["id"].stringValue();
    uid = d["uid"].stringValue();
    headUrl = d["icon"].stringValue();
    timeLast = relativeTime(d["time_gap"].integerValue());
}

std::optional<std::string> QuestionCommentPost::relativeTime(std::int64_t g) { return CommonUtils::relativeTimeText(g); }

}  // namespace client
