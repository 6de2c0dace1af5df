/*
 * Keeps prizes as rows of an SQL table, each going from waiting to claimed once. Granting inserts
 * a row with its grant encoded as the body; the waiting lookups read unclaimed rows in seq order,
 * and claiming flips the flag and hands the decoded body back. Action counts are kept apart from
 * that table, in a store document of their own.
 */
#include "backend/server/handlers/Prizes.h"

#include "backend/server/handlers/GrowthTitles.h"

namespace backend {

namespace {

constexpr std::int64_t kFirstGrantedId = 5001;

}  // namespace

// The id is one past the highest in the whole table, whoever owns it, and never below
// kFirstGrantedId: a highest id of 12 gives 5001, one of 5007 gives 5008. A failed insert returns
// 0.
std::int64_t Prizes::grant(Store& store, const std::string& uid, std::int64_t actionType, kit::Value grant) {
    auto top = store.db().one("SELECT max(prize_id) FROM prizes");
    const std::int64_t id = std::max(kFirstGrantedId, (top ? top->integerValue() : 0) + 1);
    return grantWithId(store, uid, id, actionType, grant) ? id : 0;
}

bool Prizes::grantWithId(Store& store, const std::string& uid, std::int64_t prizeId, std::int64_t actionType,
                         const kit::Value& grant) {
    auto seq = store.db().one("SELECT coalesce(max(seq), 0) + 1 FROM prizes");
    auto body = Store::encode(grant);
    // An ignored insert still runs without error, so only the change count tells a new row from a
    // taken id. It must be read right after the insert.
    return body &&
           store.db().run(
               "INSERT OR IGNORE INTO prizes(uid, prize_id, action_type, seq, grant_body) VALUES(?, ?, ?, ?, ?)",
               {uid, prizeId, actionType, seq ? seq->integerValue() : 1, *body}) &&
           store.db().changes() == 1;
}

void Prizes::grantInAward(Store& store, const std::string& uid, kit::Value& awards, std::int64_t actionType,
                          std::int64_t coins) {
    // A visitor's award, or one without an achievement, is left as it came.
    if (uid.empty() || !awards.has("achievementTitle")) return;
    kit::Value g{{"actionDesc", "托凡币+" + std::to_string(coins)},
                 {"coins", coins},
                 {"rank", GrowthTitles::nextRank(store, uid, actionType)}};
    awards["achievementId"] = grant(store, uid, actionType, std::move(g));
    awards["actionType"] = actionType;
    // The award's card shows the achievement's picture.
    if (!awards.has("achievementIcon"))
        awards["achievementIcon"] = "http://img.vantrel.test/ach/" + std::to_string(actionType) + "-on.png";
}

std::int64_t Prizes::waiting(Store& store, const std::string& uid, std::int64_t actionType) {
    auto id = store.db().one(
        "SELECT prize_id FROM prizes WHERE uid = ? AND action_type = ? AND claimed = 0 ORDER BY seq LIMIT 1",
        {uid, actionType});
    return id ? id->integerValue() : 0;
}

std::optional<kit::Value> Prizes::claim(Store& store, const std::string& uid, std::int64_t prizeId,
                                        std::int64_t actionType) {
    auto body = store.db().one(
        "SELECT grant_body FROM prizes WHERE uid = ? AND prize_id = ? AND action_type = ? AND claimed = 0",
        {uid, prizeId, actionType});
    // Returning before the update means a second claim of the same prize, or one naming another
    // actionType, changes nothing.
    if (!body) return std::nullopt;
    store.db().run("UPDATE prizes SET claimed = 1 WHERE uid = ? AND prize_id = ?", {uid, prizeId});
    return Store::decode(body->stringValue());
}

std::vector<kit::Value> Prizes::waitingGrants(Store& store, const std::string& uid, std::int64_t actionType) {
    std::vector<kit::Value> grants;
    for (const auto& row : store.db().rows(
             "SELECT grant_body FROM prizes WHERE uid = ? AND action_type = ? AND claimed = 0 ORDER BY seq",
             {uid, actionType})) {
        grants.push_back(Store::decode(row.at(0).stringValue()));
    }
    return grants;
}

bool Prizes::wasClaimed(Store& store, const std::string& uid, std::int64_t prizeId) {
    // False for a prize still waiting as well as for an unknown id.
    return store.db().one("SELECT 1 FROM prizes WHERE uid = ? AND prize_id = ? AND claimed = 1", {uid, prizeId})
        .has_value();
}

std::int64_t Prizes::countAction(Store& store, const std::string& kind, const std::string& uid) {
    kit::Value& counts = store.at(kind, [] { return kit::Value::dict(); });
    if (!counts.isDict()) counts = kit::Value::dict();
    kit::Value& mine = counts[uid];
    mine = mine.integerValue() + 1;
    return mine.integerValue();
}

}  // namespace backend
