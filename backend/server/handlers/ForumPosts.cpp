// The forum's post lists (community function 24, op_type 1 all posts, 6 the
// caller's own in a board or topic, or with "pf_uid" that user's with their
// count and latest post, 7 fine posts only), kept for the run in the store under
// "forum_posts" (seeded from "store/forum_posts.json"): {"posts": [post
// dictionaries, latest activity first], "notices": {"<board id>": the
// board's notice post}}.  "tag_id" 0 lists every board, another id the posts
// shown in that board (a displayed tag of it), its notice first on page 1 of
// op 1, and the board's card for the caller ("postTagUserInfo"); "theme_id"
// above 0 keeps the posts of that topic; on a board, "order" 0 lists the
// newest posts first (by "time_gap"), any other order keeps the stored one,
// as the list of every board always does.  Pages of 15 from "pageid" 1.
// A post's clip ("voice", a path on this server) is answered with this
// server's address.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "backend/server/Registry.h"
#include "backend/server/handlers/AccountTable.h"
#include "backend/server/handlers/Boards.h"
#include "backend/server/handlers/ForumPostPages.h"

namespace backend {
namespace {

bool fineIn(const kit::Value& post, std::int64_t board) {
    if (board == 0) return post["isFine"].integerValue() == 1;
    for (const kit::Value& tag : post["postRefTags"].arr()) {
        if (tag["postTagId"].integerValue() == board && tag["isFine"].integerValue() == 1) return true;
    }
    return false;
}

// The card a user's page shows of their latest post.
kit::Value latestCard(const kit::Value& post) {
    kit::Value card = kit::Value::dict();
    for (const char* key : {"content", "time_gap", "followCount", "postImages"}) card[key] = post[key];
    return card;
}

kit::Value postPage(ServiceCall& call) {
    const kit::Value& data = call.request.data;
    const std::int64_t kind = data["op_type"].integerValue();
    const std::int64_t board = data["tag_id"].integerValue();
    const std::int64_t topic = data["theme_id"].integerValue();
    const std::int64_t pageId = std::max<std::int64_t>(1, data["pageid"].integerValue());
    const std::string uid = AccountTable::signedInUid(call.request);
    // Op 6 with "pf_uid" lists that user's posts, whoever asks.
    const bool ofOneUser = kind == 6 && data.has("pf_uid");
    const std::string author = ofOneUser ? data["pf_uid"].stringValue() : uid;
    const kit::Value& doc = call.store.read("forum_posts");
    kit::Value page = kit::Value::array();
    if (kind == 1 && board != 0 && pageId == 1 && doc["notices"].has(std::to_string(board))) {
        page.push(ForumPostPages::served(doc["notices"][std::to_string(board)], call.hostAndPort));
    }
    std::vector<const kit::Value*> listed;
    for (const kit::Value& post : ForumPostPages::posts(call.store).arr()) {
        if (!ForumPostPages::inBoard(post, board) || (topic > 0 && post["postThemeId"].integerValue() != topic)) continue;
        if (kind == 7 && !fineIn(post, board)) continue;
        if (kind == 6 && (author.empty() || post["uid"].stringValue() != author)) continue;
        listed.push_back(&post);
    }
    if (board != 0 && data["order"].isNumber() && data["order"].integerValue() == 0) {
        std::stable_sort(listed.begin(), listed.end(), [](const kit::Value* a, const kit::Value* b) {
            return (*a)["time_gap"].integerValue() < (*b)["time_gap"].integerValue();
        });
    }
    kit::Value listedPage = ForumPostPages::page(listed, pageId, call.hostAndPort);
    for (kit::Value& post : listedPage.arr()) page.push(std::move(post));
    kit::Value reply{{"result", {{"status", 1}, {"reason", ""}}}, {"status", 1}, {"postDetail", page}};
    if (ofOneUser) {
        reply["postCount"] = std::int64_t(listed.size());
        reply["postLatest"] = listed.empty() ? kit::Value::dict() : latestCard(*listed.front());
        return reply;
    }
    kit::Value card = Boards::userInfo(call.store, uid, board);
    if (!card.isNull()) reply["postTagUserInfo"] = std::move(card);
    return reply;
}

const HandlerRegistration forumPosts("QA_platform", 24, 1, postPage);
const HandlerRegistration ownPosts("QA_platform", 24, 6, postPage);
const HandlerRegistration finePosts("QA_platform", 24, 7, postPage);

}  // namespace
}  // namespace backend
