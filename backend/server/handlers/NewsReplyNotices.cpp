#include "backend/server/handlers/NewsReplyNotices.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "backend/server/handlers/AccountTable.h"
#include "backend/server/handlers/NewsArticleState.h"

namespace backend::news {

namespace {

constexpr std::int64_t kReplyNoticePage = 20;

// The notice with its article as the article page reads it: the record the
// detail answers (title, pictures, source, reads, age, counts), so the page
// opened from the notice shows what it shows when opened from a list.
std::optional<kit::Value> namingItsArticle(Store& store, const kit::Value& notice) {
    const std::int64_t aid = notice["aid"].integerValue();
    auto article = articleRecord(store, aid);
    if (!article) return std::nullopt;
    kit::Value row = notice;
    row["articleTitle"] = (*article)["title"];
    if (!article->has("bizId")) (*article)["bizId"] = aid;
    (*article)["id"] = aid;
    (*article)["articleOnlineId"] = aid;
    row["articles"] = std::move(*article);
    return row;
}

}  // namespace

kit::Value replyNoticePage(ServiceCall& call) {
    if (AccountTable::signedInUid(call.request).empty()) return AccountTable::reply(0, "请先登录");
    const std::int64_t pageId = std::max<std::int64_t>(1, call.request.data["pageid"].integerValue());
    const kit::Value& rows = std::as_const(call.store.at("news_reply_notices"))["comments"];
    kit::Value page = kit::Value::array();
    const std::int64_t first = (pageId - 1) * kReplyNoticePage;
    std::int64_t listed = 0;
    for (const kit::Value& notice : rows.arr()) {
        if (listed >= first + kReplyNoticePage) break;
        auto row = namingItsArticle(call.store, notice);
        if (!row) continue;
        if (listed++ >= first) page.push(std::move(*row));
    }
    kit::Value reply = AccountTable::reply(1, "");
    reply["comments"] = std::move(page);
    return reply;
}

}  // namespace backend::news
