#pragma once
// The row of a post's boards under a post row and under the post head:
// each board's name in its colour, thin separators between them, the last
// name cut at the right margin.  A tap on a name reports its view tag
// (100 + its place).

#include <functional>
#include <vector>

#include "kit/ui/View.h"
#include "src/posts/PostTag.h"

namespace client {

class TagStrip {
public:
    static constexpr int kFirstTag = 100;
    // Empties the strip and fills it with the tags.
    static void fill(kit::View& strip, const std::vector<PostTag>& tags, const std::function<void(int viewTag)>& onTap);
};

}  // namespace client
