/*
 * Looks up forum posts in the store's one document, filters them by board and cuts lists of them
 * into pages. Lists are passed as pointers into the stored posts, so they must be used before that
 * document changes. A page then goes out in one of two forms with the same bounds: finished
 * values, or records that still point at the stored posts and carry only the changed voice
 * address.
 */
#include "backend/server/handlers/ForumPostPages.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "backend/server/handlers/VoiceClips.h"

namespace backend {

namespace {

const std::string kDocument = "forum_posts";

}  // namespace

const kit::Value& ForumPostPages::posts(Store& store) { return store.read(kDocument)["posts"]; }

// The result runs parallel to ids, in the caller's order and with repeats kept; an id without a
// post leaves a null in its place.
std::vector<const kit::Value*> ForumPostPages::withIds(Store& store, const std::vector<std::int64_t>& ids) {
    const kit::Value& list = posts(store);
    std::vector<const kit::Value*> found(ids.size(), nullptr);
    // The kept form keeps its posts' places by id.
    if (QuotedRecords* kept = store.quotedRecords(kDocument)) {
        const std::vector<QuotedRecords::Place>& byId = kept->byId(list);
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const auto at = std::lower_bound(byId.begin(), byId.end(), QuotedRecords::Place{ids[i], 0});
            // For an absent id lower_bound stops at a larger one, so the id is compared again.
            if (at != byId.end() && at->id == ids[i]) found[i] = &list.arr()[at->index];
        }
        return found;
    }
    // The transaction's own copy: one pass over it, each post finding the
    // asked places of its id among them sorted.
    std::vector<std::size_t> order(ids.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    // Positions are sorted instead of ids, so each hit still knows its place in the result. For
    // ids {30, 10, 30} position 1 comes first, then 0 and 2 in either order, and the post 30 fills
    // both found[0] and found[2].
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return ids[a] < ids[b]; });
    for (const kit::Value& post : list.arr()) {
        const std::int64_t id = post["id"].integerValue();
        auto at = std::lower_bound(order.begin(), order.end(), id,
                                   [&](std::size_t i, std::int64_t wanted) { return ids[i] < wanted; });
        for (; at != order.end() && ids[*at] == id; ++at) {
            // If two posts share an id, the earlier one in the list stays.
            if (!found[*at]) found[*at] = &post;
        }
    }
    return found;
}

bool ForumPostPages::inBoard(const kit::Value& post, std::int64_t board) {
    if (board == 0) return true;
    for (const kit::Value& tag : post["postRefTags"].arr()) {
        if (tag["postTagId"].integerValue() == board && tag["display"].integerValue() == 1) return true;
    }
    return false;
}

std::int64_t ForumPostPages::postedToday(Store& store, std::int64_t board) {
    constexpr std::int64_t kDayMs = 24 * 60 * 60 * 1000;
    std::int64_t count = 0;
    for (const kit::Value& post : posts(store).arr()) {
        // The limit is a span of 24 hours in milliseconds, not the calendar day.
        if (inBoard(post, board) && post["time_gap"].integerValue() < kDayMs) ++count;
    }
    return count;
}

kit::Value ForumPostPages::served(kit::Value post, const std::string& hostAndPort) {
    return withClipAddress(std::move(post), hostAndPort);
}

// The record holds the address of post, which must therefore outlive it.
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
    // Past the end both bounds equal count, which makes an empty page: 3 posts and page 1000000
    // give {3, 3}. Page 0 or below reads as page 1.
    return {std::min(first, count), std::min(first + kPageSize, count)};
}

kit::Value ForumPostPages::page(const std::vector<const kit::Value*>& listed, std::int64_t pageId,
                                const std::string& hostAndPort) {
    const auto [first, end] = pageBounds(listed.size(), pageId);
    kit::Value out = kit::Value::array();
    // Entries are dereferenced unchecked, so nulls left by withIds must be dropped before paging.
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
