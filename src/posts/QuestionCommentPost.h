#pragma once
// One comment under a featured question, its age ("time_gap", in
// milliseconds) already turned into a relative time text.

#include <cstdint>
#include <optional>
#include <string>

#include "kit/foundation/Value.h"

namespace client {

class QuestionCommentPost {
public:
    QuestionCommentPost() = default;
    explicit QuestionCommentPost(const kit::Value& row);

    // "%d秒前" up to "%d个月前"; none for a year of 360 days or more.
    static std::optional<std::string> relativeTime(std::int64_t milliseconds);

    kit::Value dataDic = kit::Value::dict();
    std::string content;
    std::string nickName;
    std::string questionID;
    std::string uid;
    std::string headUrl;
    std::optional<std::string> timeLast;
    std::string carType;
};

}  // namespace client
