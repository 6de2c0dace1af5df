/*
 * Finds a news article by id and keeps its comment floors and likes in the store. A lookup hands
 * out a copy of the article, but the state is handed out by reference, so callers change floors
 * and likes in place. articleRecord joins the two: it settles that the id is known before any
 * state is made, then lays the likes and floor count over the copy.
 */
#include "backend/server/handlers/NewsArticleState.h"

#include <string>
#include <utility>

#include "backend/server/handlers/NewsFeedItem.h"
#include "backend/server/handlers/NewsGroupFeeds.h"

namespace backend::news {

std::optional<kit::Value> listedArticle(Store& store, std::int64_t aid) {
    if (aid <= 0) return std::nullopt;
    // The first source that knows the id wins: detail fixture, then groups, then feed items.
    if (auto detail = store.fixture("vantrel_news", 2, 1)) {
        const kit::Value& article = (*detail)["article"];
        if (article["id"].integerValue() == aid) return article;
    }
    if (auto grouped = newsGroupArticle(store, aid)) return grouped;
    auto item = newsFeedItemWithId(store, aid);
    if (item) (*item)["brief"] = (*item)["source"].stringValue() + "：" + (*item)["title"].stringValue();
    return item;
}

kit::Value& articleState(Store& store, std::int64_t aid) {
    kit::Value& all = store.at("news_articles");
    if (!all.isDict()) all = kit::Value::dict();
    const std::string key = std::to_string(aid);
    if (!all.has(key)) {
        const kit::Value& seed = store.at("news_comments");
        const kit::Value& own = seed["articles"][key];
        // An article's own list counts even when empty, so it then starts with no floors instead
        // of the common ones.
        kit::Value floors = own.isArray() ? own : seed["common"];
        if (!floors.isArray()) floors = kit::Value::array();
        // Common floors seed many articles, so this copy is stamped with its own article's id.
        for (kit::Value& f : floors.arr()) f["aid"] = aid;
        all[key] = kit::Value{{"floors", std::move(floors)}, {"likes", 0}};
    }
    return all[key];
}

kit::Array& floorsOf(Store& store, std::int64_t aid) {
    kit::Value& state = articleState(store, aid);
    if (!state["floors"].isArray()) state["floors"] = kit::Value::array();
    return state["floors"].arr();
}

std::int64_t commentCount(Store& store, std::int64_t aid) {
    const std::string key = std::to_string(aid);
    const kit::Value& kept = store.read("news_articles")[key];
    if (kept.isDict()) return std::int64_t(kept["floors"].size());
    const kit::Value& seed = store.read("news_comments");
    // Must pick the seed as articleState does, or the count would jump once the state is made.
    const kit::Value& own = seed["articles"][key];
    return std::int64_t(own.isArray() ? own.size() : seed["common"].size());
}

std::optional<kit::Value> articleRecord(Store& store, std::int64_t aid) {
    auto article = listedArticle(store, aid);
    if (!article) return std::nullopt;
    // Likes are added to a fresh copy: 10 listed and 2 kept give 12 on every call, never 14.
    const kit::Value& state = articleState(store, aid);
    (*article)["favorites"] = (*article)["favorites"].integerValue() + state["likes"].integerValue();
    (*article)["commentsCount"] = commentCount(store, aid);
    return article;
}

}  // namespace backend::news
