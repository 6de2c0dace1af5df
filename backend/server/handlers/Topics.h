#pragma once
// The forum's topics, kept for the run in the store under "topics" (seeded
// from "store/topics.json"): {"topics": [topic dictionaries, hottest first]}.

#include <cstdint>
#include <string>

#include "backend/server/Store.h"

namespace backend {

class Topics {
public:
    // A new post joins the topic whose name, between two "#", opens its
    // text, as the client writes it (and so counts among its posts).
    // Returns the topic's id, or 0 for a post outside every topic.
    static std::int64_t addPost(Store& store, const std::string& content);
};

}  // namespace backend
