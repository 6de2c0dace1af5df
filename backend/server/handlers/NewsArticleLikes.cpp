// Likes of news articles and their floors (news function 5): op_type 1
// likes the articles of "favor_ids" (no sign-in needed), op_type 2 the
// floors of "favor_ids" in article "aid".  Kept for the run with the
// articles (NewsArticleState).  No ids, or an unknown article, is refused.
#include <cstdint>

#include "backend/server/Registry.h"
#include "backend/server/handlers/AccountTable.h"
#include "backend/server/handlers/NewsArticleState.h"

namespace backend {
namespace {

bool hasIds(const kit::Value& ids) { return ids.isArray() && !ids.empty(); }

kit::Value likeArticles(ServiceCall& call) {
    const kit::Value& ids = call.request.data["favor_ids"];
    if (!hasIds(ids)) return AccountTable::reply(0, "请选择要点赞的文章");
    for (const kit::Value& id : ids.arr()) {
        if (!news::articleRecord(call.store, id.integerValue())) return AccountTable::reply(0, "文章不存在");
    }
    for (const kit::Value& id : ids.arr()) {
        kit::Value& state = news::articleState(call.store, id.integerValue());
        state["likes"] = state["likes"].integerValue() + 1;
    }
    return AccountTable::reply(1, "");
}

// Floors of articles this stand-in does not list are taken as liked too,
// as a floor may come from a notice of an article no feed shows.
kit::Value likeFloors(ServiceCall& call) {
    const kit::Value& ids = call.request.data["favor_ids"];
    const std::int64_t aid = call.request.data["aid"].integerValue();
    if (!hasIds(ids) || aid <= 0) return AccountTable::reply(0, "请选择要点赞的评论");
    if (!news::articleRecord(call.store, aid)) return AccountTable::reply(1, "");
    for (kit::Value& floor : news::floorsOf(call.store, aid)) {
        for (const kit::Value& id : ids.arr()) {
            if (floor["floorNum"].integerValue() == id.integerValue()) {
                floor["favorites"] = floor["favorites"].integerValue() + 1;
            }
        }
    }
    return AccountTable::reply(1, "");
}

const HandlerRegistration articleLikes("vantrel_news", 5, 1, likeArticles);
const HandlerRegistration floorLikes("vantrel_news", 5, 2, likeFloors);

}  // namespace
}  // namespace backend
