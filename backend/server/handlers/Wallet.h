#pragma once
// A user's one balance of coins and one experience, kept in the store's
// "wallets" table; the level is read from the experience by the levels the
// store was seeded with.  Every screen and page that shows a user's coins or
// level reads them here, and every grant and spending writes here.  A user
// without a row (an account made after the seed) starts from the store's
// starting figures: no coins, the starting experience.

#include <cstdint>
#include <string>

#include "backend/server/Store.h"

namespace backend {

struct Figures {
    std::int64_t coins = 0;
    std::int64_t experience = 0;
    std::int64_t level = 1;
};

class Wallet {
public:
    static Figures figures(Store& store, const std::string& uid);
    // Adds (or takes, for a negative delta) coins; refused, with nothing
    // changed, when the balance would fall below zero.  A grant is recorded
    // under `reason`.
    static bool addCoins(Store& store, const std::string& uid, std::int64_t delta, const std::string& reason = "");
    static void addExperience(Store& store, const std::string& uid, std::int64_t delta);
    // Both awards of a reply's "awards" ("assets" and "experiences").
    static void award(Store& store, const std::string& uid, const kit::Value& awards, const std::string& reason);
    // The user's coin grants, newest first: {"action_desc", "get_time"
    // ("yyyy-MM-dd HH:mm:ss"), "awards"}, `count` from the `from`th.
    static kit::Value records(Store& store, const std::string& uid, std::int64_t from, std::int64_t count);
    // The level an experience reaches: 1 below the second threshold.
    static std::int64_t levelOf(Store& store, std::int64_t experience);
};

}  // namespace backend
