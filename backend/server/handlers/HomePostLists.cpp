// The community home's post lists (community function 24):
//   op_type 21  the recommended posts, 15 a page from "pageid" 1
//               ("postRecommendDetail"), the featured posts on page 1
//               ("postDetail", empty after it) and, for a signed-in caller,
//               "signInStatus": 1 once the caller signed in today, else 0;
//   op_type 20  the posts of the boards the caller follows, 15 a page
//               ("postDetail"; a visitor follows none).
// Which posts are recommended and featured is data,
// "store/recommended_posts.json": {"featured": [{"id", and the row's own
// "postType", "postTypeColor", "isHighlight"}], "recommended": [post ids]};
// the posts themselves come from the forum's store, as they are now.
// The day's sign-in is the growth service's record (SignInRecords.h).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "backend/server/Registry.h"
#include "backend/server/handlers/AccountTable.h"
#include "backend/server/handlers/Boards.h"
#include "backend/server/handlers/ForumPostPages.h"
#include "backend/server/handlers/SignInRecords.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/DateFormat.h"

namespace backend {
namespace {

kit::Value listReply() { return kit::Value{{"result", kit::Value{{"status", 1}, {"reason", ""}}}}; }

kit::Value recommendedPage(ServiceCall& call) {
    const std::int64_t pageId = call.request.data["pageid"].integerValue();
    const kit::Value& chosen = call.store.read("recommended_posts");
    std::vector<std::int64_t> ids;
    for (const kit::Value& id : chosen["recommended"].arr()) ids.push_back(id.integerValue());
    const std::size_t recommended = ids.size();
    const kit::Array& featuredRows = chosen["featured"].arr();
    if (pageId <= 1) {
        for (const kit::Value& row : featuredRows) ids.push_back(row["id"].integerValue());
    }
    const std::vector<const kit::Value*> posts = ForumPostPages::withIds(call.store, ids);
    std::vector<const kit::Value*> listed;
    for (std::size_t i = 0; i < recommended; ++i) {
        // A post deleted since is left out.
        if (posts[i]) listed.push_back(posts[i]);
    }
    // Sent from the stored posts as they are, not copied into the reply.
    std::vector<KeptRecord> featured;
    for (std::size_t i = recommended; i < posts.size(); ++i) {
        if (!posts[i]) continue;
        const kit::Value& row = featuredRows[i - recommended];
        KeptRecord post = ForumPostPages::kept(call.store, *posts[i], call.hostAndPort);
        for (const char* key : {"postType", "postTypeColor", "isHighlight"}) {
            if (row.has(key)) post.changed[key] = row[key];
        }
        featured.push_back(std::move(post));
    }
    kit::Value reply = listReply();
    call.lists["postRecommendDetail"] = ForumPostPages::keptPage(call.store, listed, pageId, call.hostAndPort);
    call.lists["postDetail"] = std::move(featured);
    const std::string uid = AccountTable::signedInUid(call.request);
    if (!uid.empty()) reply["signInStatus"] = SignInRecords::signedInToday(call.store, uid) ? 1 : 0;
    return reply;
}

kit::Value followedBoardsPage(ServiceCall& call) {
    const std::vector<std::int64_t> boards =
        Boards::followed(call.store, AccountTable::signedInUid(call.request));
    std::vector<const kit::Value*> listed;
    for (const kit::Value& post : ForumPostPages::posts(call.store).arr()) {
        for (std::int64_t board : boards) {
            if (!ForumPostPages::inBoard(post, board)) continue;
            listed.push_back(&post);
            break;
        }
    }
    kit::Value reply = listReply();
    reply["postDetail"] = ForumPostPages::page(listed, call.request.data["pageid"].integerValue(), call.hostAndPort);
    return reply;
}

const HandlerRegistration recommendedPosts("QA_platform", 24, 21, recommendedPage);
const HandlerRegistration followedBoardsPosts("QA_platform", 24, 20, followedBoardsPage);

}  // namespace
}  // namespace backend
