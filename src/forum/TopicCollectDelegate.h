#pragma once
// What a hot topics or hot boards strip tells its owner: the tile tapped, by
// its raw item (the live entrance counts as item 0) and the strip's type.

#include <cstdint>

namespace client {

class TopicCollectDelegate {
public:
    virtual ~TopicCollectDelegate() = default;
    virtual void topicSelectIndex(std::int64_t /*item*/, std::int64_t /*topicType*/) {}
};

}  // namespace client
