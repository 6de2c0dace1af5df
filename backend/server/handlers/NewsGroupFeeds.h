#pragma once
// The made-up news groups' items and the image-news articles they (and the
// banners and pushes) name, for the handlers that answer for one article.

#include <cstdint>
#include <optional>

#include "backend/server/Store.h"
#include "kit/foundation/Value.h"

namespace backend {

// A group feed's item with this id, or an image-news article of
// store/image_news.json; nothing for any other id.
std::optional<kit::Value> newsGroupArticle(Store& store, std::int64_t id);

}  // namespace backend
