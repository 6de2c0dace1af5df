#pragma once
// The items of the made-up news feeds, for the handlers that answer for one
// article (its detail, comments and likes) as the feeds list it.

#include <cstdint>
#include <optional>
#include <string>

#include "backend/server/Store.h"
#include "kit/foundation/Value.h"

namespace backend {

// Item `i` of channel `tag`, built from the pool in store/news_feed.json.
kit::Value newsFeedItem(const kit::Value& pool, std::int64_t tag, std::int64_t i);
// The feed item with this id; nothing for an id no feed lists.
std::optional<kit::Value> newsFeedItemWithId(Store& store, std::int64_t id);
// The uid of an article's writer (its page's 作者主页): one of the people
// store/news_feed.json lists as "writers", the same for the same id; empty
// when it lists none.
std::string articleWriter(Store& store, std::int64_t aid);
// When an article came out, as the article lists read it ("createtime",
// "yyyy-MM-dd HH:mm:ss"): a made-up day this year, the same for the same id.
std::string articleCreateTime(std::int64_t id);

}  // namespace backend
