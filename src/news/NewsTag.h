#pragma once
// One news channel: {"tag": name, "id": channel id, "isDefault": 1 for a
// fixed channel}.  The record is kept unchanged as dataSource, which is what
// the channel store saves.

#include <memory>
#include <string>

#include "kit/foundation/Value.h"

namespace client {

struct NewsTag {
    NewsTag() = default;
    explicit NewsTag(kit::Value record);

    kit::Value dataSource;
    int tagID = 0;
    std::string tagName;
    // False for a fixed channel ("isDefault" reads as 1).
    bool canModify = true;
};

using NewsTagPtr = std::shared_ptr<NewsTag>;

}  // namespace client
