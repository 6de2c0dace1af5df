// Search (function 31: op_type 1 articles, 2 posts, 3 car series; "text",
// "pageid" from 1).  The text is cut into words at spaces; a record matches
// when any word occurs in its title or text, letters compared in upper case.
// Results come 15 a page, the last page short, and "keyword" lists the words
// that matched anything of the kind, for the client to highlight.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "backend/server/Registry.h"
#include "backend/server/handlers/AccountTable.h"
#include "backend/server/handlers/CarCatalogue.h"
#include "backend/server/handlers/NewsFeedItem.h"
#include "backend/server/handlers/VoiceClips.h"
#include "kit/foundation/Text.h"

namespace backend {
namespace {

constexpr std::int64_t kSearchPageSize = 15;
// The feed channels whose items can be found, and how many of each.
constexpr std::int64_t kSearchedChannels[] = {39, 35, 36, 37};
constexpr std::int64_t kSearchedFeedItems = 37;
// A text beyond this many words is searched by its first ones only.
constexpr std::size_t kMostSearchWords = 8;

std::vector<std::string> searchWords(const std::string& text) {
    std::vector<std::string> words;
    for (const std::string& part : kit::text::split(kit::text::replaceAll(text, "　", " "), " ")) {
        const std::string word = kit::text::trim(part);
        if (word.empty() || words.size() == kMostSearchWords) continue;
        words.push_back(word);
    }
    return words;
}

// Which words occur in any of the texts; the record matches when one does.
bool markMatches(const std::vector<std::string>& words, const std::vector<std::string>& texts,
                 std::vector<bool>& matched) {
    bool any = false;
    for (std::size_t w = 0; w < words.size(); ++w) {
        const std::string upper = kit::text::toUpper(words[w]);
        for (const std::string& text : texts) {
            if (kit::text::toUpper(text).find(upper) == std::string::npos) continue;
            matched[w] = true;
            any = true;
            break;
        }
    }
    return any;
}

kit::Value searchArticles(Store& store, const std::function<bool(const std::vector<std::string>&)>& matches) {
    kit::Value found = kit::Value::array();
    const kit::Value& pool = store.at("news_feed");
    for (const std::int64_t tag : kSearchedChannels) {
        for (std::int64_t i = 0; i < kSearchedFeedItems; ++i) {
            kit::Value item = newsFeedItem(pool, tag, i);
            if (!matches({item["title"].str(), item["source"].str()})) continue;
            item["createtime"] = articleCreateTime(item["id"].integerValue());
            found.push(std::move(item));
        }
    }
    return found;
}

// A forum post as the search lists it: picture addresses and tag names as
// plain texts, the day it was written, the voice clip only when it has one.
kit::Value searchedPost(const kit::Value& post, std::size_t index) {
    kit::Value images = kit::Value::array();
    for (const kit::Value& p : post["postImages"].arr()) images.push(p["image"]);
    kit::Value tags = kit::Value::array();
    for (const kit::Value& t : post["postRefTags"].arr()) tags.push(t["postTagName"]);
    kit::Value row{{"id", post["id"]},
                   {"uid", post["uid"]},
                   {"nickname", post["nickname"]},
                   {"icon", post["icon"]},
                   {"topic", post["topic"]},
                   {"content", post["content"]},
                   {"followCount", post["followCount"]},
                   {"favourites", post["favourites"]},
                   {"images", images},
                   {"tags", tags},
                   {"createtime", kit::text::format("2026-%02zu-%02zu 09:30:00", 12 - index % 12, 1 + index % 28)},
                   {"postType", post["postType"]},
                   {"anonymous", post["anonymous"]},
                   {"anonymousFollow", 0},
                   {"postThemeId", post["postThemeId"]},
                   {"postThemeColor", post["postThemeColor"]},
                   {"postTheme", post["postTheme"]}};
    if (post.has("voice")) {
        row["voice"] = post["voice"];
        row["vlength"] = post["vlength"];
    }
    return row;
}

kit::Value searchPosts(Store& store, const std::function<bool(const std::vector<std::string>&)>& matches) {
    kit::Value found = kit::Value::array();
    const kit::Value& posts = store.at("forum_posts")["posts"];
    for (std::size_t i = 0; i < posts.arr().size(); ++i) {
        const kit::Value& post = posts.arr()[i];
        if (!post.isDict()) continue;
        if (matches({post["topic"].str(), post["content"].str()})) found.push(searchedPost(post, i));
    }
    return found;
}

kit::Value searchSeries(Store& store, const std::function<bool(const std::vector<std::string>&)>& matches) {
    kit::Value found = kit::Value::array();
    const CarCatalogue catalogue(store);
    std::map<std::string, std::string> brandIds;
    const kit::Value brands = catalogue.brands();
    for (const kit::Value& b : brands.arr()) brandIds[b["name"].stringValue()] = b["id"].stringValue();
    for (const std::int64_t id : catalogue.seriesIds()) {
        const kit::Value series = catalogue.find(id).value_or(kit::Value());
        // A series is found by its name, its brand's name or its brand's id.
        const std::string brand = catalogue.brandOf(id);
        if (!matches({series["series"].stringValue(), brand, brandIds[brand]})) continue;
        found.push(kit::Value{{"id", id},
                              {"firm", catalogue.firmOf(id)},
                              {"series", series["series"]},
                              {"image", series["image"]},
                              {"price_range", series["priceRange"]}});
    }
    return found;
}

kit::Value searchRecords(ServiceCall& call) {
    const kit::Value& data = call.request.data;
    const std::int64_t kind = call.request.opType().value_or(0);
    const std::int64_t page = data["pageid"].integerValue();
    // The client sends the text percent-escaped, with quotes and backslashes escaped.
    const std::optional<std::string> text = data["text"].isString() ? AccountTable::requestText(data["text"]) : std::nullopt;
    const std::vector<std::string> words = searchWords(text.value_or(""));
    std::vector<bool> matched(words.size(), false);
    const auto matches = [&](const std::vector<std::string>& texts) { return markMatches(words, texts, matched); };
    const kit::Value found = kind == 1 ? searchArticles(call.store, matches)
                             : kind == 2 ? searchPosts(call.store, matches)
                                         : searchSeries(call.store, matches);
    kit::Value rows = kit::Value::array();
    for (std::int64_t i = (page - 1) * kSearchPageSize;
         page >= 1 && i < page * kSearchPageSize && i < std::int64_t(found.size()); ++i) {
        const kit::Value& row = found.at(std::size_t(i));
        rows.push(kind == 2 ? withClipAddress(row, call.hostAndPort) : row);
    }
    kit::Value keyword = kit::Value::array();
    for (std::size_t w = 0; w < words.size(); ++w) {
        if (matched[w]) keyword.push(words[w]);
    }
    const char* key = kind == 1 ? "articles" : kind == 2 ? "posts" : "cartypes";
    return {{"result", {{"status", 1}, {"reason", ""}}}, {"keyword", keyword}, {key, rows}};
}

const HandlerRegistration searchArticlesHandler("QA_platform", 31, 1, searchRecords);
const HandlerRegistration searchPostsHandler("QA_platform", 31, 2, searchRecords);
const HandlerRegistration searchSeriesHandler("QA_platform", 31, 3, searchRecords);

}  // namespace
}  // namespace backend
