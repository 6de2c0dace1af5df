// The news groups' feeds (news function 1, op_type 3): each group
// ("collection_id") has a run of made-up items served 15 a page ("page_id"
// from 1), articles, image news and groups mixed.  Image news comes in every
// form a client meets: 3 to 9 photos, a single photo, a caption far longer
// than its panel, and an item without "sections" that must be fetched.
// Page 1 carries banners (an article, a live replay, image news).  Groups
// 9000 to 9099 have items; any other group is empty.  Items and captions
// come from store/news_groups.json.
#include <cstdint>
#include <string>

#include "backend/server/handlers/NewsGroupFeeds.h"

#include "backend/server/Registry.h"
#include "backend/server/handlers/NewsArticleState.h"

namespace backend {
namespace {

constexpr int kGroupPageSize = 15;
constexpr std::int64_t kFirstGroup = 9000;
constexpr std::int64_t kGroupCount = 100;

const kit::Value& groupPick(const kit::Value& list, std::int64_t i) {
    if (!list.isArray() || list.empty()) return kit::Value::null();
    return list.at(std::size_t(i % std::int64_t(list.size())));
}

std::string groupPicture(std::int64_t id, const char* suffix) {
    return "http://img.vantrel.test/news/" + std::to_string(id) + suffix + ".jpg";
}

kit::Value groupSections(const kit::Value& pool, std::int64_t id, std::int64_t count, bool longCaption) {
    kit::Value sections = kit::Value::array();
    for (std::int64_t k = 0; k < count; ++k) {
        const kit::Value& caption =
            longCaption && k == 0 ? groupPick(pool["longCaptions"], id) : groupPick(pool["captions"], k + id);
        sections.push(kit::Value{{"content", caption},
                                 {"image", groupPicture(id * 10 + k, "-s")},
                                 {"imageOriginal", groupPicture(id * 10 + k, "")}});
    }
    return sections;
}

kit::Value groupItem(const kit::Value& pool, std::int64_t group, std::int64_t i) {
    const std::int64_t id = 20000 + (group - kFirstGroup) * 100 + i;
    // Of every five items: two articles, two image news (one carrying its
    // photos, one to be fetched) and a group.
    const int kind = int(i % 5);
    const int type = kind <= 1 ? 1 : kind <= 3 ? 2 : 4;
    kit::Value item{{"id", id},
                    {"url", "http://www.vantrel.test/news/" + std::to_string(id) + ".html"},
                    {"title", type == 2 ? groupPick(pool["galleries"], i) : groupPick(pool["titles"], i + group)},
                    {"imageMin", groupPicture(id, "-s")},
                    {"image", groupPicture(id, "-m")},
                    {"imageOriginal", groupPicture(id, "")},
                    {"source", groupPick(pool["sources"], i)},
                    {"readCountFront", 300 + i * 977},
                    {"favorites", i * 2},
                    {"timeGap", (i * i + 1) * 45 * 60 * 1000},
                    {"type", type},
                    {"layout", type == 2 ? 1 : 3},
                    {"refIconTags", kit::Value::array()}};
    if (type == 4) item["bizId"] = kFirstGroup + (i + group) % kGroupCount;
    if (kind == 2) {
        // The first gallery of a group holds one photo, the next a long caption.
        const std::int64_t count = i == 2 ? 1 : 3 + i % 7;
        item["sections"] = groupSections(pool, id, count, i == 7);
        item["brief"] = "现场图集，共" + std::to_string(count) + "张。";
    }
    if (kind == 3) item["bizId"] = 8200 + i % 4;
    return item;
}

// 18 to 26 items: two pages, the second short.
std::int64_t groupSize(std::int64_t group) {
    const bool known = group >= kFirstGroup && group < kFirstGroup + kGroupCount;
    return known ? 18 + group % 9 : 0;
}

kit::Value groupPage(ServiceCall& call) {
    const kit::Value& data = call.request.data;
    const std::int64_t group = data["collection_id"].integerValue();
    const std::int64_t page = data["page_id"].integerValue();
    const kit::Value& pool = call.store.at("news_groups");
    const std::int64_t total = groupSize(group);
    const bool known = total > 0;
    kit::Value list = kit::Value::array();
    for (std::int64_t i = (page - 1) * kGroupPageSize; page >= 1 && i < page * kGroupPageSize && i < total; ++i) {
        kit::Value item = groupItem(pool, group, i);
        item["commentsCount"] = news::commentCount(call.store, item["id"].integerValue());
        list.push(std::move(item));
    }
    kit::Value banners = page == 1 && known && pool["banners"].isArray() ? pool["banners"] : kit::Value::array();
    return {{"result", {{"status", 1}, {"reason", ""}}}, {"clist", {{"banners", banners}, {"newsList", list}}}};
}

const HandlerRegistration groupFeed("vantrel_news", 1, 3, groupPage);

}  // namespace

std::optional<kit::Value> newsGroupArticle(Store& store, std::int64_t id) {
    const kit::Value& articles = store.at("image_news")["articles"];
    if (articles.isArray()) {
        for (const kit::Value& a : articles.arr()) {
            if (a["id"].integerValue() == id) return a;
        }
    }
    const std::int64_t group = kFirstGroup + (id - 20000) / 100;
    const std::int64_t i = (id - 20000) % 100;
    if (id < 20000 || i >= groupSize(group)) return std::nullopt;
    kit::Value item = groupItem(store.at("news_groups"), group, i);
    if (!item.has("brief")) item["brief"] = item["source"].stringValue() + "：" + item["title"].stringValue();
    return item;
}
}  // namespace backend
