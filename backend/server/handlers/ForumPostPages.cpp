#include "backend/server/handlers/ForumPostPages.h"

#include <algorithm>
#include <utility>

#include "backend/server/handlers/VoiceClips.h"

namespace backend {

namespace {

const std::string kDocument = "forum_posts";

}  // namespace

const kit::Value& ForumPostPages::posts(Store& store) { return store.read(kDocument)["posts"]; }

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

KeptRecord ForumPostPages::kept(Store& store, const kit::Value& post, const std::string& hostAndPort) {
    KeptRecord record{&post};
    record.quoted = store.quotedRecords(kDocument);
    if (auto clip = clipAddress(post, hostAndPort)) record.changed["voice"] = std::move(*clip);
    return record;
}

std::pair<std::size_t, std::size_t> ForumPostPages::pageBounds(std::size_t count, std::int64_t pageId) {
    // A huge page number is past the end, not a wrapped offset.
    const std::int64_t index = std::min<std::int64_t>(std::max<std::int64_t>(pageId, 1) - 1, std::int64_t(count));
    const std::size_t first = static_cast<std::size_t>(index) * kPageSize;
    return {std::min(first, count), std::min(first + kPageSize, count)};
}

kit::Value ForumPostPages::page(const std::vector<const kit::Value*>& listed, std::int64_t pageId,
                                const std::string& hostAndPort) {
    const auto [first, end] = pageBounds(listed.size(), pageId);
    kit::Value out = kit::Value::array();
    for (std::size_t i = first; i < end; ++i) out.push(served(*listed[i], hostAndPort));
    return out;
}

std::vector<KeptRecord> ForumPostPages::keptPage(Store& store, const std::vector<const kit::Value*>& listed,
                                                 std::int64_t pageId, const std::string& hostAndPort) {
    const auto [first, end] = pageBounds(listed.size(), pageId);
    std::vector<KeptRecord> out;
    out.reserve(end - first);
    for (std::size_t i = first; i < end; ++i) out.push_back(kept(store, *listed[i], hostAndPort));
    return out;
}

}  // namespace backend
