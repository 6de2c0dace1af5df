#include "src/posts/PostScreens.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "src/posts/DiscussDetailController.h"
#include "src/ui/ScreenRouter.h"

namespace client {

namespace {

// A 32-bit value of the data, 0 when it is missing or out of range.
std::int32_t int32Of(const kit::Value& v) {
    const std::int64_t n = v.integerValue();
    if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max()) return 0;
    return std::int32_t(n);
}

std::shared_ptr<kit::ViewController> makePostDetail(const kit::Value& data) {
    auto screen = std::make_shared<DiscussDetailController>();
    // Pushes and the news screens give "id"; the lists give "postID".
    screen->postID = int32Of(data.has("postID") ? data.get("postID") : data.get("id"));
    screen->postUID = data.get("postUID").stringValue();
    screen->index = std::max(0, int32Of(data.get("index")));
    screen->titleString = data.get("title").stringValue();
    screen->contentString = data.get("content").stringValue();
    screen->isFinePost = data.get("isFinePost").boolValue();
    return screen;
}

}  // namespace

void registerPostScreens() { ScreenRouter::registerScreen("post", makePostDetail); }

}  // namespace client
