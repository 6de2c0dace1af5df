#include "backend/server/handlers/ForumPostPages.h"

#include <algorithm>
#include <utility>

#include "backend/server/handlers/VoiceClips.h"

namespace backend {

const kit::Value& ForumPostPages::posts(Store& store) { return store.read("forum_posts")["posts"]; }

bool ForumPostPages::inBoard(const kit::Value& post, std::int64_t board) {
    if (board == 0) return true;
    for (const kit::Value& tag : post["postRefTags"].arr()) {
        if (tag["postTagId"].integerValue() == board && tag["display"].integerValue() == 1) return true;
    }
    return false;
}

kit::Value ForumPostPages::served(kit::Value post, const std::string& hostAndPort) {
    return withClipAddress(std::move(post), hostAndPort);
}

kit::Value ForumPostPages::page(const std::vector<const kit::Value*>& listed, std::int64_t pageId,
                                const std::string& hostAndPort) {
    // A huge page number is past the end, not a wrapped offset.
    const std::int64_t index = std::min<std::int64_t>(std::max<std::int64_t>(pageId, 1) - 1, std::int64_t(listed.size()));
    const std::size_t first = static_cast<std::size_t>(index) * kPageSize;
    kit::Value out = kit::Value::array();
    for (std::size_t i = first; i < listed.size() && i < first + kPageSize; ++i) {
        out.push(served(*listed[i], hostAndPort));
    }
    return out;
}

}  // namespace backend
