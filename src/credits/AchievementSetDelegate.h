#pragma once
// What an achievement row asks of its screen.

namespace client {

class AchievementCell;

class AchievementSetDelegate {
public:
    virtual ~AchievementSetDelegate() = default;
    // Make this row's title the default one.
    virtual void setNormalAchievementWithCell(AchievementCell& cell) = 0;
    // Claim this row's waiting award.
    virtual void catchCurrentAwardWithCell(AchievementCell& cell) = 0;
};

}  // namespace client
