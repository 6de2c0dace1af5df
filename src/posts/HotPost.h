#pragma once
// One row of the featured-question list, read from the reply item after its
// null values became empty texts.

#include <cstdint>
#include <string>

#include "kit/foundation/Value.h"

namespace client {

class HotPost {
public:
    HotPost() = default;
    explicit HotPost(const kit::Value& data);

    kit::Value dataDic = kit::Value::dict();
    std::string carType;
    std::string content;
    std::string headUrl;
    std::string timeLast;
    std::string nickName;
    kit::Value questionID;
    std::string qType;
    std::int64_t favourites = 0;
    std::int64_t commentsCount = 0;
};

}  // namespace client
