// Collected posts per user (community function 30, "type" 1): op_type 2
// collects "id", op_type 3 takes away every id of "ids", op_type 1 lists a
// page of 15 from "pageid" 1, latest first.  Kept for the run in the store
// under "post_collections" ({"<uid>": [post ids, latest first]}, seeded
// from the store fixture); a user it does not list has collected nothing.  Posts are found among the forum's
// posts, else the fixture's.  Visitors collect nothing.  Articles (type 2)
// are collected and listed by ArticleCollections; other types answer with
// their fixtures.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "backend/server/Registry.h"
#include "backend/server/handlers/AccountTable.h"
#include "backend/server/handlers/ArticleCollections.h"
#include "backend/server/handlers/VoiceClips.h"

namespace backend {
namespace {

constexpr const char* kCommunity = "QA_platform";
constexpr std::int64_t kCollectFunction = 30;
constexpr std::size_t kMostCollected = 1000;

std::optional<kit::Value> collectionFixture(ServiceCall& call, std::int64_t op) {
    return call.store.fixture(kCommunity, kCollectFunction, op);
}

kit::Value& collectedBy(ServiceCall& call, const std::string& uid) {
    kit::Value& all = call.store.at("post_collections");
    if (!all.isDict()) all = kit::Value::dict();
    kit::Value& ids = all[uid];
    if (!ids.isArray()) ids = kit::Value::array();
    return ids;
}

std::optional<kit::Value> findPost(ServiceCall& call, std::int64_t id) {
    for (const kit::Value& post : call.store.at("forum_posts")["posts"].arr()) {
        if (post["id"].integerValue() == id) return post;
    }
    if (auto listed = collectionFixture(call, 1)) {
        for (const kit::Value& post : (*listed)["postDetail"].arr()) {
            if (post["id"].integerValue() == id) return post;
        }
    }
    return std::nullopt;
}

bool isPostType(ServiceCall& call) { return call.request.data["type"].integerValue() == 1; }

kit::Value otherType(ServiceCall& call) {
    if (call.request.data["type"].integerValue() == 2) {
        if (auto answered = collectArticles(call)) return std::move(*answered);
    }
    return call.fixture ? *call.fixture : AccountTable::reply(0, "不支持的收藏类型");
}

kit::Value listCollected(ServiceCall& call) {
    if (!isPostType(call)) return otherType(call);
    const std::string uid = AccountTable::signedInUid(call.request);
    kit::Value page = kit::Value::array();
    if (!uid.empty()) {
        // A clip is answered with this server's address, as every post list answers it.
        page = collectedPage(collectedBy(call, uid), call.request.data["pageid"].integerValue(),
                             [&](std::int64_t id) -> std::optional<kit::Value> {
                                 auto post = findPost(call, id);
                                 if (post) return withClipAddress(std::move(*post), call.hostAndPort);
                                 return post;
                             });
    }
    kit::Value reply = AccountTable::reply(1, "");
    reply["postDetail"] = std::move(page);
    return reply;
}

kit::Value collectOnePost(ServiceCall& call) {
    if (!isPostType(call)) return otherType(call);
    const std::string uid = AccountTable::signedInUid(call.request);
    if (uid.empty()) return AccountTable::reply(0, "请先登录");
    const std::int64_t id = call.request.data["id"].integerValue();
    if (id <= 0 || !findPost(call, id)) return AccountTable::reply(0, "帖子不存在");
    kit::Value& ids = collectedBy(call, uid);
    // Collecting again moves the post to the top.
    kit::Value kept = kit::Value::array({id});
    for (const kit::Value& v : ids.arr()) {
        if (v.integerValue() != id) kept.push(v);
    }
    if (kept.size() > kMostCollected) return AccountTable::reply(0, "收藏已满");
    ids = std::move(kept);
    return AccountTable::reply(1, "收藏成功");
}

kit::Value uncollectPostList(ServiceCall& call) {
    if (!isPostType(call)) return otherType(call);
    const std::string uid = AccountTable::signedInUid(call.request);
    if (uid.empty()) return AccountTable::reply(0, "请先登录");
    const kit::Value& gone = call.request.data["ids"];
    if (!gone.isArray() || gone.arr().empty()) return AccountTable::reply(0, "请选择要取消的收藏");
    kit::Value& ids = collectedBy(call, uid);
    removeNamedIds(ids, gone);
    return AccountTable::reply(1, "已取消收藏");
}

const HandlerRegistration collectedList(kCommunity, kCollectFunction, 1, listCollected);
const HandlerRegistration collectPost(kCommunity, kCollectFunction, 2, collectOnePost);
const HandlerRegistration uncollectPosts(kCommunity, kCollectFunction, 3, uncollectPostList);

}  // namespace
}  // namespace backend
