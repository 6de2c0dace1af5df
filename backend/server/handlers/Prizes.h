#pragma once
// The awards waiting to be claimed, in the store's "prizes" table: every
// handler that grants an achievement writes its prize here, and the claim
// (GrowthState.cpp) finds it here, once.  A prize keeps what its claim
// grants: {"actionDesc", "coins", "experience", "rank" (the achievement's
// level it claims)}.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "backend/server/Store.h"

namespace backend {

// The achievements that posting and commenting earn, and the coins their
// prizes give.
inline constexpr std::int64_t kPostingAchievement = 2;
inline constexpr std::int64_t kCommentingAchievement = 3;
inline constexpr std::int64_t kAchievementPrizeCoins = 20;

class Prizes {
public:
    // A new prize of the achievement `actionType`; returns its id.
    static std::int64_t grant(Store& store, const std::string& uid, std::int64_t actionType, kit::Value grant);
    // A prize with a given id (the seeded ones); nothing when it is taken.
    static bool grantWithId(Store& store, const std::string& uid, std::int64_t prizeId, std::int64_t actionType,
                            const kit::Value& grant);
    // An award that carries an achievement ("achievementTitle"): grants its
    // prize and names it in the award ("achievementId", "actionType"), so
    // the claim the award's card makes finds it; the achievement's coins
    // are what the claim gives, and its next level what the claim reaches.
    static void grantInAward(Store& store, const std::string& uid, kit::Value& awards, std::int64_t actionType,
                             std::int64_t coins);
    // The first prize of the achievement still waiting, or 0.
    static std::int64_t waiting(Store& store, const std::string& uid, std::int64_t actionType);
    // What the achievement's waiting prizes grant, oldest first.
    static std::vector<kit::Value> waitingGrants(Store& store, const std::string& uid, std::int64_t actionType);
    // Takes a waiting prize; its grant, or nothing when it was not waiting
    // (never granted, or claimed already).
    static std::optional<kit::Value> claim(Store& store, const std::string& uid, std::int64_t prizeId,
                                           std::int64_t actionType);
    static bool wasClaimed(Store& store, const std::string& uid, std::int64_t prizeId);
    // Counts one more of the user's own actions of a kind (the store's
    // document `kind`, {"<uid>": count}); the user's count with it, so an
    // action's first time is each person's own.
    static std::int64_t countAction(Store& store, const std::string& kind, const std::string& uid);
};

}  // namespace backend
