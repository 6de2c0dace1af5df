#pragma once
// What the stand-in keeps of each news article for the run, under
// "news_articles" in the store: {"<aid>": {"floors": [comment floors, oldest
// first], "likes": likes added}}.  An article's
// floors are seeded from store/news_comments.json on first use: its own
// list, else the common list.

#include <cstdint>
#include <optional>

#include "backend/server/Store.h"
#include "kit/foundation/Value.h"

namespace backend::news {

// The article as the lists and the detail name it (title, picture,
// address); nothing for an id no feed, banner or fixture carries.
std::optional<kit::Value> listedArticle(Store& store, std::int64_t aid);
// The article as the detail answers it, its likes raised by this run's and
// its comments counted from its floors; nothing for an id no feed, banner or
// fixture carries.
std::optional<kit::Value> articleRecord(Store& store, std::int64_t aid);
// The article's state (made on first use); only for known articles.
kit::Value& articleState(Store& store, std::int64_t aid);
// Its floors, oldest first.
kit::Array& floorsOf(Store& store, std::int64_t aid);
// How many floors its comment pages hold, as every list and bar counts its
// comments; read without making its state.
std::int64_t commentCount(Store& store, std::int64_t aid);

}  // namespace backend::news
