#pragma once
// One entry of the carousel at the top of a channel's feed.

#include <cstdint>
#include <string>

#include "kit/foundation/Value.h"

namespace client {

struct NewsBannerModel {
    // What an entry opens.
    enum Kind { kArticle = 1, kAdvert = 2, kLiveRoom = 3, kPost = 4, kImageNews = 5, kNewsGroup = 6 };

    NewsBannerModel() = default;
    explicit NewsBannerModel(kit::Value data);

    kit::Value dataDic;
    std::string articleUrl;
    int articleID = 0;
    std::string imageMidUrl;
    std::string imageMaxUrl;
    // Empty for entries older than the table of ages reaches.
    std::string timeGap;
    int readCount = 0;
    std::string title;
    std::string source;
    std::string adUrl;
    int bannerType = 0;
    std::int64_t liveStatus = 0;
    std::string uid;
    std::string liveTime;
};

}  // namespace client
