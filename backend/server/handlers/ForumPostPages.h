#pragma once
// The forum's stored posts as its lists answer them: kept for the run in the
// store under "forum_posts" (seeded from "store/forum_posts.json"):
// {"posts": [post dictionaries, latest activity first], "notices":
// {"<board id>": the board's notice post}}.  Lists page them 15 at a time
// from page 1, with each clip ("voice", a path on this server) answered
// with this server's address.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "backend/server/Exchange.h"
#include "backend/server/Store.h"

namespace backend {

class ForumPostPages {
public:
    static constexpr std::size_t kPageSize = 15;

    // The stored posts, latest activity first, to read only.
    static const kit::Value& posts(Store& store);
    // The stored posts with the given ids, in their order: null for an id
    // that no post has, the first of two posts that share one.  A page asks
    // for a few dozen ids among a hundred posts on every request.
    static std::vector<const kit::Value*> withIds(Store& store, const std::vector<std::int64_t>& ids);
    // Shown in the board (a displayed tag of it); board 0 is every board.
    static bool inBoard(const kit::Value& post, std::int64_t board);
    // The board's posts written within the last day ("time_gap" in ms).
    static std::int64_t postedToday(Store& store, std::int64_t board);
    // The post as it is sent: its clip at this server's address.
    static kit::Value served(kit::Value post, const std::string& hostAndPort);
    // The same, sent from the store's own record (ServiceCall::lists), one of posts().
    static KeptRecord kept(Store& store, const kit::Value& post, const std::string& hostAndPort);
    // Page pageId (1 and below are the first) of the listed posts, served.
    static kit::Value page(const std::vector<const kit::Value*>& listed, std::int64_t pageId,
                           const std::string& hostAndPort);
    static std::vector<KeptRecord> keptPage(Store& store, const std::vector<const kit::Value*>& listed,
                                            std::int64_t pageId, const std::string& hostAndPort);

private:
    // The positions [first, end) of page pageId among `count` listed posts.
    static std::pair<std::size_t, std::size_t> pageBounds(std::size_t count, std::int64_t pageId);
};

}  // namespace backend
