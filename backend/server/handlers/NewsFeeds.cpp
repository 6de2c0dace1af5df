// The news feeds (news function 1, op_type 1 and 2): each channel ("tag_id")
// has a fixed run of made-up items, served 15 a page ("page_id" from 1), the
// last page short; page 1 of "最新" (39) carries a banner of every kind, "原创"
// (35) a single one.  Items come from the pool in store/news_feed.json:
// articles, image news with 3 to 9 pictures and news groups, some with label
// icons, with reads up to millions, comments counted from their floors and
// ages up to months.  "行业" (48) has no items at all.
#include <cstddef>
#include <cstdint>
#include <string>

#include "backend/server/Registry.h"
#include "backend/server/handlers/NewsArticleState.h"
#include "backend/server/handlers/NewsFeedItem.h"
#include "kit/foundation/Text.h"

namespace backend {
namespace {

constexpr int kFeedPageSize = 15;
constexpr int kFeedItems = 37;
constexpr int kLatestChannel = 39;
constexpr int kOriginalChannel = 35;
constexpr int kEmptyChannel = 48;

const kit::Value& pick(const kit::Value& list, std::int64_t i) {
    if (!list.isArray() || list.empty()) return kit::Value::null();
    return list.at(std::size_t(i % std::int64_t(list.size())));
}

std::string feedPicture(const std::string& folder, std::int64_t id, const char* suffix) {
    return "http://img.vantrel.test/" + folder + "/" + std::to_string(id) + suffix + ".jpg";
}


kit::Value feedPage(ServiceCall& call) {
    const kit::Value& data = call.request.data;
    const std::int64_t tag = data["tag_id"].integerValue();
    const std::int64_t page = data["page_id"].integerValue();
    const kit::Value& pool = call.store.at("news_feed");
    const std::int64_t total = tag == kEmptyChannel ? 0 : kFeedItems;
    kit::Value list = kit::Value::array();
    for (std::int64_t i = (page - 1) * kFeedPageSize; page >= 1 && i < page * kFeedPageSize && i < total; ++i) {
        kit::Value item = newsFeedItem(pool, tag, i);
        item["commentsCount"] = news::commentCount(call.store, item["id"].integerValue());
        list.push(std::move(item));
    }
    kit::Value banners = kit::Value::array();
    if (page == 1 && tag == kLatestChannel) banners = pool["banners"];
    if (page == 1 && tag == kOriginalChannel && pool["banners"].isArray() && !pool["banners"].empty()) {
        banners.push(pool["banners"].at(0));
    }
    return {{"result", {{"status", 1}, {"reason", ""}}}, {"clist", {{"banners", banners}, {"newsList", list}}}};
}

const HandlerRegistration latestFeed("vantrel_news", 1, 1, feedPage);
const HandlerRegistration laterFeed("vantrel_news", 1, 2, feedPage);

}  // namespace

kit::Value newsFeedItem(const kit::Value& pool, std::int64_t tag, std::int64_t i) {
    const std::int64_t id = 10000 + tag * 100 + i;
    // Every seventh item is image news, every eleventh a group; the rest articles.
    const int type = i % 11 == 10 ? 4 : i % 7 == 3 ? 2 : 1;
    const std::int64_t spread = (i * 7919 + tag * 104729) % 1000;
    kit::Value item{{"id", id},
                    {"url", "http://www.vantrel.test/news/" + std::to_string(id) + ".html"},
                    {"title", type == 4 ? pick(pool["groups"], i) : pick(pool["titles"], i + tag)},
                    {"imageMin", feedPicture("news", id, "-s")},
                    {"image", feedPicture("news", id, "-m")},
                    {"imageOriginal", feedPicture("news", id, "")},
                    {"source", pick(pool["sources"], i)},
                    // From a few reads to a few million, so the short counts show every form.
                    {"readCountFront", spread * spread * spread / 300 + std::int64_t(i)},
                    {"favorites", spread % 90},
                    // Minutes old at the top, months old further down.
                    {"timeGap", (i * i * i + 1) * 37 * 60 * 1000},
                    {"type", type},
                    {"layout", type == 2 ? 1 : 3},
                    {"refIconTags", kit::Value::array()}};
    if (i % 4 == 0) {
        kit::Value labels = kit::Value::array();
        for (const kit::Value& icon : pool["labels"].arr()) labels.push(kit::Value{{"icon", icon}});
        item["refIconTags"] = labels;
    }
    if (type == 4) item["bizId"] = 9000 + i;
    if (type == 2) {
        kit::Value sections = kit::Value::array();
        const std::int64_t count = 3 + i % 7;
        for (std::int64_t k = 0; k < count; ++k) {
            sections.push(kit::Value{{"content", pick(pool["captions"], k)},
                                     {"image", feedPicture("news", id * 10 + k, "-s")},
                                     {"imageOriginal", feedPicture("news", id * 10 + k, "")}});
        }
        item["sections"] = sections;
    }
    return item;
}

std::string articleCreateTime(std::int64_t id) {
    const long long n = static_cast<long long>(id < 0 ? -id : id);
    const long long day = n % 336;
    return kit::text::format("2026-%02lld-%02lld %02lld:%02lld:00", 12 - day / 28, 1 + day % 28, 8 + n % 12,
                             n * 7 % 60);
}

std::string articleWriter(Store& store, std::int64_t aid) {
    const kit::Value& writers = store.read("news_feed")["writers"];
    if (!writers.isArray() || writers.empty()) return "";
    const auto n = static_cast<std::int64_t>(writers.size());
    return writers.at(static_cast<std::size_t>((aid % n + n) % n)).stringValue();
}

std::optional<kit::Value> newsFeedItemWithId(Store& store, std::int64_t id) {
    const std::int64_t tag = (id - 10000) / 100;
    const std::int64_t i = (id - 10000) % 100;
    if (id < 10000 || tag < 1 || tag > 99 || tag == kEmptyChannel || i >= kFeedItems) return std::nullopt;
    return newsFeedItem(store.at("news_feed"), tag, i);
}

}  // namespace backend
