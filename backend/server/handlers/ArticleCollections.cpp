// Kept for the run in the store under "article_collections" ({"<uid>":
// [article ids, latest first]}, seeded from the store fixture).  Only known articles can be collected, and
// only by a signed-in account.
#include "backend/server/handlers/ArticleCollections.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "backend/server/handlers/AccountTable.h"
#include "backend/server/handlers/NewsFeedItem.h"
#include "backend/server/handlers/NewsArticleState.h"

namespace backend {
namespace {

// The cap counts the entry being added: a list may reach 1000 ids, and collecting a 1001st is
// refused.
constexpr std::size_t kMostCollectedArticles = 1000;
constexpr std::int64_t kCollectedPageSize = 15;

// Gives a reference into the store, so assigning to it changes the kept list. A missing or wrongly
// typed level is replaced by an empty one first, which means that even listing leaves an empty
// array for an account that never collected anything.
kit::Value& articlesCollectedBy(ServiceCall& call, const std::string& uid) {
    kit::Value& all = call.store.at("article_collections");
    if (!all.isDict()) all = kit::Value::dict();
    kit::Value& ids = all[uid];
    if (!ids.isArray()) ids = kit::Value::array();
    return ids;
}

kit::Value collectArticle(ServiceCall& call, const std::string& uid) {
    const std::int64_t id = call.request.data["id"].integerValue();
    if (!news::articleRecord(call.store, id)) return AccountTable::reply(0, "文章不存在");
    kit::Value& ids = articlesCollectedBy(call, uid);
    // The list is rebuilt with the new id in front and the others behind it in their old order. An
    // id already there moves up instead of appearing twice: collecting 7 on [5, 9, 7] gives [7, 5,
    // 9].
    kit::Value kept = kit::Value::array({id});
    for (const kit::Value& v : ids.arr()) {
        if (v.integerValue() != id) kept.push(v);
    }
    // Tested on the rebuilt list before it is stored, so a refusal leaves the old one as it was.
    // With 1000 ids kept, collecting one of them again still passes, because the rebuilt list has
    // 1000 entries too.
    if (kept.size() > kMostCollectedArticles) return AccountTable::reply(0, "收藏已满");
    ids = std::move(kept);
    return AccountTable::reply(1, "收藏成功");
}

kit::Value uncollectArticles(ServiceCall& call, const std::string& uid) {
    const kit::Value& gone = call.request.data["ids"];
    if (!gone.isArray() || gone.empty()) return AccountTable::reply(0, "请选择要取消的收藏");
    // Ids that were not collected are passed over, and the reply is still a success.
    kit::Value& ids = articlesCollectedBy(call, uid);
    removeNamedIds(ids, gone);
    return AccountTable::reply(1, "已取消收藏");
}

// A favourites row: the article's card (with an image news's pictures), not
// its body; the feed's keys under the names the favourites list reads.
kit::Value favouriteRow(const kit::Value& article) {
    kit::Value row = kit::Value::dict();
    for (const char* key : {"id", "title", "url", "image", "imageMin", "imageOriginal", "source", "type", "bizId",
                            "commentsCount", "favorites", "sections", "sectionImages"}) {
        if (article.has(key)) row[key] = article[key];
    }
    row["time_gap"] = article.has("time_gap") ? article["time_gap"] : article["timeGap"];
    row["readCount"] = article.has("readCount") ? article["readCount"] : article["readCountFront"];
    // The time is derived from the article id, not read from the record.
    row["createtime"] = articleCreateTime(article["id"].integerValue());
    return row;
}

// A page of 15 from "pageid" 1 under "atitle", latest first.
kit::Value listArticles(ServiceCall& call, const std::string& uid) {
    kit::Value page = kit::Value::array();
    // A visitor gets an empty page with status 1, not a refusal, and no list is created under an
    // empty uid.
    if (!uid.empty()) {
        page = collectedPage(articlesCollectedBy(call, uid), call.request.data["pageid"].integerValue(),
                             [&](std::int64_t id) -> std::optional<kit::Value> {
                                 auto article = news::articleRecord(call.store, id);
                                 if (!article) return std::nullopt;
                                 return favouriteRow(*article);
                             });
    }
    kit::Value reply = AccountTable::reply(1, "");
    reply["atitle"] = std::move(page);
    return reply;
}

}  // namespace

kit::Value collectedPage(const kit::Value& ids, std::int64_t pageId,
                         const std::function<std::optional<kit::Value>(std::int64_t)>& find) {
    kit::Value page = kit::Value::array();
    // A huge page number is past the end, not an overflowing offset.
    const std::int64_t page1 = std::clamp<std::int64_t>(pageId, 1, std::int64_t(ids.size()) + 1);
    // Page 1 starts at 0 and page 3 at 30, so page 3 holds records 30 to 44. A page number of 0 or
    // less counts as 1; with 40 ids the largest is 41, which starts at 600.
    const std::int64_t first = (page1 - 1) * kCollectedPageSize;
    // Counts the records found, not the positions in ids, so unknown ids leave no holes. If 2 of
    // the first 15 ids are unknown, page 1 reads on to the 17th. Records of earlier pages are
    // looked up as well, just to be counted.
    std::int64_t found = 0;
    for (const kit::Value& id : ids.arr()) {
        if (found >= first + kCollectedPageSize) break;
        auto record = find(id.integerValue());
        if (!record) continue;
        if (found >= first) page.push(std::move(*record));
        ++found;
    }
    return page;
}

void removeNamedIds(kit::Value& ids, const kit::Value& gone) {
    if (!ids.isArray() || !gone.isArray()) return;
    kit::Value kept = kit::Value::array();
    for (const kit::Value& v : ids.arr()) {
        const bool named = std::any_of(gone.arr().begin(), gone.arr().end(), [&](const kit::Value& g) {
            // The type test comes first so that a null or nested value in gone names nothing,
            // whatever number integerValue() would make of it.
            return (g.isString() || g.isInt()) && g.integerValue() == v.integerValue();
        });
        if (!named) kept.push(v);
    }
    ids = std::move(kept);
}

std::optional<kit::Value> collectArticles(ServiceCall& call) {
    const auto op = call.request.opType();
    if (op != 1 && op != 2 && op != 3) return std::nullopt;
    const std::string uid = AccountTable::signedInUid(call.request);
    // Listing is answered before the sign-in test because it also serves visitors; the two ops
    // that change the list need a uid.
    if (op == 1) return listArticles(call, uid);
    if (uid.empty()) return AccountTable::reply(0, "请先登录");
    return op == 2 ? collectArticle(call, uid) : uncollectArticles(call, uid);
}

}  // namespace backend
