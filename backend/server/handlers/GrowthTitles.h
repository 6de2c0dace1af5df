#pragma once
// A user's achievements as the growth service keeps them (GrowthState.cpp):
// each {"actionType", "title", "curRank", "times", "isDefault"}, made the
// first time a user's are asked for from the store's "growth" document
// (each at its "start", level 0, or as far as "seedUsers" says the user had
// come), then changed only by what the user does and the awards they claim.
// The document's "titles" also hold each achievement's ladder: its rank
// titles and pictures, read by the honour reply (Honours.cpp), and the count
// each level needs ("needs"), its unit and its goal's words, from which the
// figures a client reads are worked out.

#include <cstdint>
#include <string>

#include "backend/server/Store.h"

namespace backend {

class GrowthTitles {
public:
    static const kit::Value& of(Store& store, const std::string& uid);
    // The level a new award of the achievement claims: the one above both
    // what the user has reached and what their awards still waiting claim,
    // never past the ladder's top.
    static std::int64_t nextRank(Store& store, const std::string& uid, std::int64_t actionType);
    // One more of what the achievement counts, done by the user.
    static void count(Store& store, const std::string& uid, std::int64_t actionType);
};

}  // namespace backend
