#pragma once
// The common base of every post-like list item (posts, reply floors, search
// results): the item's dictionary cleaned of nulls, the author, the counters
// and the relative age.  Built once per item; a missing key leaves its
// field empty or zero.

#include <cstdint>
#include <string>

#include "kit/foundation/Value.h"

namespace client {

class PostModel {
public:
    PostModel() = default;
    // Keeps the item (top-level nulls become empty texts) and its age text.
    explicit PostModel(kit::Value data);
    virtual ~PostModel() = default;

    // "%d秒前" ... "%d个月前" for an age in milliseconds; empty past 360 days.
    static std::string relativeAge(std::int64_t milliseconds);

    kit::Value dataSource = kit::Value::dict();
    std::string headUrl;
    bool isExpert = false;
    bool isCarfriend = false;
    std::string nickname;
    std::string carType;
    std::string time;
    std::string uid;
    std::int32_t postID = 0;
    std::string content;
    std::int32_t favourites = 0;
    std::int32_t comments = 0;
    bool isDisplay = false;
    bool isAnonymous = false;
    std::int64_t managerType = 0;
};

}  // namespace client
