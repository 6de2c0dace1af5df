#include "backend/server/handlers/NewsReplyNotices.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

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

// Every floor that answers one of uid's comments, newest first (a kept
// reply is 0 ms old; among floors of one age, the later floor first).
std::vector<kit::Value> repliesTo(Store& store, const std::string& uid) {
    std::set<std::int64_t> aids;
    // The articles with floors of their own in the seed, and those this run kept floors for.
    for (const auto& seeded : store.read("news_comments")["articles"].dict_()) {
        aids.insert(kit::Value(seeded.first).integerValue());
    }
    for (const auto& kept : store.read("news_articles").dict_()) aids.insert(kit::Value(kept.first).integerValue());
    std::vector<kit::Value> replies;
    for (std::int64_t aid : aids) {
        if (!articleRecord(store, aid)) continue;
        const kit::Array& floors = floorsOf(store, aid);
        std::map<std::int64_t, std::string> writers;
        for (const kit::Value& f : floors) writers[f["floorNum"].integerValue()] = f["uid"].stringValue();
        for (const kit::Value& f : floors) {
            const auto quoted = writers.find(f["refFloorNum"].integerValue());
            if (quoted == writers.end() || quoted->second != uid || f["uid"].stringValue() == uid ||
                f["statas"].integerValue() == -1) {
                continue;
            }
            replies.push_back(f);
            replies.back()["aid"] = aid;
        }
    }
    std::stable_sort(replies.begin(), replies.end(), [](const kit::Value& a, const kit::Value& b) {
        if (a["timeGap"].integerValue() != b["timeGap"].integerValue()) {
            return a["timeGap"].integerValue() < b["timeGap"].integerValue();
        }
        return a["floorNum"].integerValue() > b["floorNum"].integerValue();
    });
    return replies;
}

}  // namespace

kit::Value replyNoticePage(ServiceCall& call) {
    const std::string uid = AccountTable::signedInUid(call.request);
    if (uid.empty()) return AccountTable::reply(0, "请先登录");
    const std::int64_t pageId = std::max<std::int64_t>(1, call.request.data["pageid"].integerValue());
    const std::vector<kit::Value> replies = repliesTo(call.store, uid);
    kit::Value page = kit::Value::array();
    const std::size_t first = std::size_t(std::min<std::int64_t>(pageId - 1, INT32_MAX) * kReplyNoticePage);
    for (std::size_t i = first; i < replies.size() && i < first + kReplyNoticePage; ++i) {
        if (auto row = namingItsArticle(call.store, replies[i])) page.push(std::move(*row));
    }
    kit::Value reply = AccountTable::reply(1, "");
    reply["comments"] = std::move(page);
    return reply;
}

}  // namespace backend::news
