// The forum's post lists (community function 24, op_type 1), kept for the
// run in the store under "forum_posts" (seeded from "store/forum_posts.json"):
// {"posts": [post dictionaries, newest first], "notices": {"<board id>": the
// board's notice post}}.  "tag_id" 0 lists every board, another id the posts
// shown in that board (a displayed tag of it), its notice first on page 1;
// "theme_id" above 0 keeps the posts of that topic.  Pages of 15 from
// "pageid" 1.  A post's clip ("voice", a path on this server) is answered
// with this server's address.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "backend/server/Registry.h"

namespace backend {
namespace {

constexpr std::int64_t kForumPageSize = 15;

bool inBoard(const kit::Value& post, std::int64_t board) {
    if (board == 0) return true;
    for (const kit::Value& tag : post["postRefTags"].arr()) {
        if (tag["postTagId"].integerValue() == board && tag["display"].integerValue() == 1) return true;
    }
    return false;
}

kit::Value withClipAddress(kit::Value post, const std::string& hostAndPort) {
    // Posts without a clip keep having no "voice" key at all.
    const kit::Value& clip = std::as_const(post)["voice"];
    if (clip.isString() && !clip.str().empty() && clip.str()[0] == '/') {
        post["voice"] = "http://" + hostAndPort + clip.str();
    }
    return post;
}

kit::Value postPage(ServiceCall& call) {
    const kit::Value& data = call.request.data;
    const std::int64_t board = data["tag_id"].integerValue();
    const std::int64_t topic = data["theme_id"].integerValue();
    const std::int64_t pageId = std::max<std::int64_t>(1, data["pageid"].integerValue());
    kit::Value& doc = call.store.at("forum_posts");
    kit::Value page = kit::Value::array();
    if (board != 0 && pageId == 1 && doc["notices"].has(std::to_string(board))) {
        page.push(withClipAddress(doc["notices"][std::to_string(board)], call.hostAndPort));
    }
    std::int64_t matched = 0;
    const std::int64_t first = (pageId - 1) * kForumPageSize;
    for (const kit::Value& post : doc["posts"].arr()) {
        if (!inBoard(post, board) || (topic > 0 && post["postThemeId"].integerValue() != topic)) continue;
        if (matched >= first && matched < first + kForumPageSize) page.push(withClipAddress(post, call.hostAndPort));
        ++matched;
    }
    kit::Value reply{{"result", {{"status", 1}, {"reason", ""}}}, {"status", 1}, {"postDetail", page}};
    // The board's own card, for the one board the fixture describes.
    if (call.fixture && (*call.fixture)["postTagUserInfo"]["id"].integerValue() == board && board != 0) {
        reply["postTagUserInfo"] = (*call.fixture)["postTagUserInfo"];
    }
    return reply;
}

const HandlerRegistration forumPosts("QA_platform", 24, 1, postPage);

}  // namespace
}  // namespace backend
