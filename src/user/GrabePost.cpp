/*
 * Turns a raw notice record into the plain texts and numbers a list row shows. initWithSystemData
 * keeps the record in the post, reads the fields from it and leaves the date to noticeDate.
 */
#include "src/user/GrabePost.h"

#include "kit/foundation/DateFormat.h"
#include "src/net/CommonUtils.h"

namespace client {

namespace {

// Dates past the year 9999 (and before 1970) are no notice time.
constexpr std::int64_t kLatestNoticeSecond = 253402300799;

}  // namespace

std::string GrabePost::noticeDate(const kit::Value& time) {
    if (!time.isNumber() && !time.isString()) return "";
    const std::int64_t seconds = time.integerValue() / 1000;
    // The range test runs on whole seconds, before any formatting: 1700000000999 ms is checked and
    // formatted as 1700000000.
    if (seconds < 0 || seconds > kLatestNoticeSecond) return "";
    return kit::DateFormat::format(double(seconds), "yyyy.MM.dd");
}

GrabePost GrabePost::initWithSystemData(const kit::Value& data) {
    GrabePost post;
    // Anything but a dictionary becomes an empty one, so the reads below work on a dictionary
    // whatever the caller passed.
    post.dataSource = data.isDict() ? data : kit::Value::dict();
    CommonUtils::convertNullData(post.dataSource);
    const kit::Value& d = post.dataSource;
    post.questionID = d["target"].stringValue();
    post.questionContent = d["content"].stringValue();
    post.questionTime = noticeDate(d["time"]);
    post.notiType = d["type"].integerValue();
    return post;
}

}  // namespace client
