#pragma once
// A board a post belongs to, or a board a list shows: name, id, colour,
// icon and the post's marks within it.  Fields a constructor does not read
// stay empty.

#include <cstdint>
#include <string>

#include "kit/foundation/Value.h"

namespace client {

class PostTag {
public:
    PostTag() = default;
    // An entry of a post's "postRefTags".
    static PostTag initWithData(const kit::Value& data);
    // A board of the board tree or a board list, or a post's "postTagRecommend".
    static PostTag initWithSimpleData(const kit::Value& data);
    // An entry of the hot-board list, kept whole in dataDic.
    static PostTag initWithHotPlateData(const kit::Value& data);

    kit::Value dataDic;
    std::string tagName;
    std::int64_t tagID = 0;
    bool isDisplay = false;
    bool isTagTop = false;
    bool isTagFine = false;
    std::string tagColor;
    std::string tagBgImage;
    bool isFocused = false;
};

}  // namespace client
