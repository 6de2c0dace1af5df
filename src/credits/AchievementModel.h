#pragma once
// One achievement of the titles screen, read from an entry of
// "titlesManage" (or a claim's "titleManage") with nulls made empty.

#include <cstdint>
#include <memory>
#include <string>

#include "kit/foundation/Value.h"

namespace client {

class AchievementModel {
public:
    // Anything but a dictionary reads as an empty entry.
    static std::shared_ptr<AchievementModel> initWithData(const kit::Value& data);

    kit::Value dataSource;
    std::string icon;
    std::string title;
    std::int64_t achievementID = 0;
    std::int64_t rank = 0;
    // times ÷ rankTimes; 0 when rankTimes is 0 or the quotient is no number.
    double rankPrgress = 0;
    std::string curDes;
    std::string nextDes;
    std::string nextLvDesc;
    std::int64_t priceID = 0;
    std::int64_t achivementType = 0;
    bool isDefaultAch = false;
};

}  // namespace client
