#pragma once
// A plain record of three texts kept beside a post's tags; nothing in the
// client makes or reads one yet.

#include <string>

namespace client {

struct TagsItem {
    std::string tagID;
    std::string isDefault;
    std::string tag_Describe;
};

}  // namespace client
