#pragma once
// Who is told which board a board picker's user chose.

#include "src/posts/PostTag.h"

namespace client {

class PlatePickDelegate {
public:
    virtual ~PlatePickDelegate() = default;
    virtual void platePick(const PostTag& tag) = 0;
};

}  // namespace client
