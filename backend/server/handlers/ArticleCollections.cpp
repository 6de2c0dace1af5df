// Kept for the run in the store under "article_collections" ({"<uid>":
// [article ids, latest first]}).  Only known articles can be collected, and
// only by a signed-in account.
#include "backend/server/handlers/ArticleCollections.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "backend/server/handlers/AccountTable.h"
#include "backend/server/handlers/NewsArticleState.h"

namespace backend {
namespace {

constexpr std::size_t kMostCollectedArticles = 1000;

kit::Value& articlesCollectedBy(ServiceCall& call, const std::string& uid) {
    kit::Value& all = call.store.at("article_collections", [] { return kit::Value::dict(); });
    if (!all.isDict()) all = kit::Value::dict();
    kit::Value& ids = all[uid];
    if (!ids.isArray()) ids = kit::Value::array();
    return ids;
}

kit::Value collectArticle(ServiceCall& call, const std::string& uid) {
    const std::int64_t id = call.request.data["id"].integerValue();
    if (!news::articleRecord(call.store, id)) return AccountTable::reply(0, "文章不存在");
    kit::Value& ids = articlesCollectedBy(call, uid);
    kit::Value kept = kit::Value::array({id});
    for (const kit::Value& v : ids.arr()) {
        if (v.integerValue() != id) kept.push(v);
    }
    if (kept.size() > kMostCollectedArticles) return AccountTable::reply(0, "收藏已满");
    ids = std::move(kept);
    return AccountTable::reply(1, "收藏成功");
}

kit::Value uncollectArticles(ServiceCall& call, const std::string& uid) {
    const kit::Value& gone = call.request.data["ids"];
    if (!gone.isArray() || gone.empty()) return AccountTable::reply(0, "请选择要取消的收藏");
    kit::Value& ids = articlesCollectedBy(call, uid);
    kit::Value kept = kit::Value::array();
    for (const kit::Value& v : ids.arr()) {
        const bool named = std::any_of(gone.arr().begin(), gone.arr().end(), [&](const kit::Value& g) {
            return (g.isString() || g.isInt()) && g.integerValue() == v.integerValue();
        });
        if (!named) kept.push(v);
    }
    ids = std::move(kept);
    return AccountTable::reply(1, "已取消收藏");
}

}  // namespace

std::optional<kit::Value> collectArticles(ServiceCall& call) {
    const auto op = call.request.opType();
    if (op != 2 && op != 3) return std::nullopt;
    const std::string uid = AccountTable::signedInUid(call.request);
    if (uid.empty()) return AccountTable::reply(0, "请先登录");
    return op == 2 ? collectArticle(call, uid) : uncollectArticles(call, uid);
}

}  // namespace backend
