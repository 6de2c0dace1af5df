#pragma once
// Opens a post a user list names: a row without an author is a deleted post
// ("此贴已被删除" and nothing opens), else the post detail titled "<author>的主题".

#include <cstdint>
#include <string>

#include "kit/ui/NavigationController.h"

namespace client {

struct PostToOpen {
    std::int32_t postID = 0;
    std::string userName;
    std::int32_t index = 0;
    std::string postUID;
    std::string title;
    std::string content;
    bool isFinePost = false;
};

void openListedPost(kit::NavigationController* nav, const PostToOpen& post);

}  // namespace client
