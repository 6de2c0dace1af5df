// The honour reply of the growth service (function 2): a user's level,
// coins and achievements as "rank_ref_infos" {"exper_rank", "assets",
// "achievements"}.  op_type 1 asks for the signed-in user's own ("oppos_uid"
// their id, or "visitor"), op_type 2 for the user "oppos_uid" names.  The
// level and coins are the user's one balance (Wallet.h).  How far each
// achievement has come is an account's own record (GrowthTitles.h, what
// they earned) and, for a person who is no account, the "growth" document's
// "seedUsers" ranks; the ladders are the document's "titles".  A uid the
// store does not hold is refused.

#include <string>

#include "backend/server/Registry.h"
#include "backend/server/handlers/AccountTable.h"
#include "backend/server/handlers/GrowthTitles.h"
#include "backend/server/handlers/Wallet.h"

namespace backend {
namespace {

// The rank each achievement (by action type) has reached for the user.
kit::Value reachedRanks(Store& store, const std::string& uid) {
    if (AccountTable::user(store, uid).isNull()) {
        const kit::Value& seeded = store.read("growth")["seedUsers"][uid]["ranks"];
        return seeded.isDict() ? seeded : kit::Value::dict();
    }
    kit::Value ranks = kit::Value::dict();
    for (const kit::Value& t : GrowthTitles::of(store, uid).arr()) {
        ranks[t["actionType"].stringValue()] = t["curRank"];
    }
    return ranks;
}

kit::Value achievement(const kit::Value& ladder, std::int64_t reached) {
    kit::Value ranks = kit::Value::array();
    const kit::Value& titles = ladder["ranks"];
    for (std::size_t i = 0; titles.isArray() && i < titles.size(); ++i) {
        ranks.push(kit::Value{{"rank", "V" + std::to_string(i + 1)},
                              {"title", titles.at(i)},
                              {"status", std::int64_t(i) < reached ? 1 : 0}});
    }
    return kit::Value{{"titleStatus", reached >= 1 ? 1 : 0},
                      {"iconChkHighlight", ladder["iconChkHighlight"]},
                      {"iconChkDefault", ladder["iconChkDefault"]},
                      {"title", ladder["title"]},
                      {"titleDetails", kit::Value{{"iconPrompt", ladder["iconPrompt"]},
                                                  {"achievementType", ladder["actionType"]},
                                                  {"ranksStatus", std::move(ranks)}}}};
}

kit::Value honour(ServiceCall& call) {
    const kit::Value& data = call.request.data;
    std::string uid = data["oppos_uid"].stringValue();
    if (data["op_type"].intValue() == 1 && (uid.empty() || uid == "visitor")) {
        uid = AccountTable::requestUid(call.request);
    }
    if (uid.empty() || AccountTable::anyUser(call.store, uid).isNull()) {
        return AccountTable::reply(0, "用户不存在");
    }
    const kit::Value reached = reachedRanks(call.store, uid);
    kit::Value achievements = kit::Value::array();
    for (const kit::Value& ladder : call.store.read("growth")["titles"].arr()) {
        achievements.push(achievement(ladder, reached[ladder["actionType"].stringValue()].integerValue()));
    }
    const Figures figures = Wallet::figures(call.store, uid);
    kit::Value reply = AccountTable::reply(1, "");
    reply["rank_ref_infos"] = kit::Value{
        {"exper_rank", figures.level}, {"assets", figures.coins}, {"achievements", std::move(achievements)}};
    return reply;
}

const HandlerRegistration honourHandler("experiences_scores", 2, std::nullopt, honour);

}  // namespace
}  // namespace backend
