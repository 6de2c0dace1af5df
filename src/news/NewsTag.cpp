/*
 * Reads a channel's id, name and editability from its record, which it keeps whole.
 */
#include "src/news/NewsTag.h"

#include <utility>

namespace client {

NewsTag::NewsTag(kit::Value record) : dataSource(std::move(record)) {
    tagID = dataSource.get("id").intValue();
    tagName = dataSource.get("tag").stringValue();
    canModify = dataSource.get("isDefault").intValue() != 1;
}

}  // namespace client
