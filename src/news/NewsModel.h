#pragma once
// One item of a news feed or article list (an article, image news or a news
// group), read from the item's dictionary.  The dictionary is kept, with its
// top-level nulls turned into empty texts, so screens can hand it on.

#include <cstdint>
#include <string>
#include <vector>

#include "kit/foundation/Value.h"
#include "src/news/NewsImageModel.h"

namespace client {

struct NewsModel {
    // How the date text is found: from the "timeGap" age (feeds), from a
    // "createtime" in milliseconds, or from a "createtime" date-and-time text.
    enum DateKind { kFeedAge = 0, kMilliseconds = 1, kDateText = 2 };
    static constexpr int kImageNews = 2;
    static constexpr int kNewsGroup = 4;

    NewsModel() = default;
    explicit NewsModel(kit::Value data, int type = kFeedAge);

    kit::Value dataDic;
    std::string articleUrl;
    int articleID = 0;
    std::string imageMinUrl;
    std::string imageMidUrl;
    std::string imageMaxUrl;
    std::string timeGap;
    int readCount = 0;
    std::string title;
    std::string source;
    int commentsCount = 0;
    int favourites = 0;
    int articleType = 0;
    int layoutType = 0;
    // From "sections", or one bare address per element of "sectionImages".
    std::vector<NewsImageModel> imagesData;
    // The label entries ("icon": a small picture's address).
    std::vector<kit::Value> newsTagsData;

    // "MM-dd" of the day `ageMs` milliseconds before now.
    static std::string dateBefore(std::int64_t ageMs);
};

}  // namespace client
