#pragma once
// One picture of a news item: its caption, the picture shown in lists and
// the full-size one.

#include <string>

#include "kit/foundation/Value.h"

namespace client {

struct NewsImageModel {
    NewsImageModel() = default;
    // A picture dictionary; its top-level nulls read as empty texts.
    explicit NewsImageModel(kit::Value data);
    // A bare picture address, as in an item's "sectionImages".
    static NewsImageModel address(const kit::Value& url);

    kit::Value dataDic;
    std::string content;
    std::string url;
    std::string originUrl;
};

}  // namespace client
