// The community rankings of the growth service (function 14), seeded from
// "store/community_ranks.json": {"rankings": [{"actionType", "icon", "name",
// "num", "desc", "top" (how many leading users the list shows; no "top" sends
// no "top_users"), "self_format" (the caller's place, "%d"), "self_missing"
// (for a signed-in caller who is not ranked), "users": [ranked users in
// place order: "uid", "icon", "nickname", "rankingValue", "identity"]}]}.
//   op_type 1            every ranking with its leading users ("all_rankings");
//   op_type = actionType that ranking's users with their places ("rankings")
//                        and the caller's own standing ("self_num": "" for a
//                        visitor; absent when the ranking words none).
// Any other op_type is refused (status 0).

#include <cstdint>
#include <string>
#include <utility>

#include "backend/server/Registry.h"
#include "backend/server/handlers/AccountTable.h"

namespace backend {
namespace {

constexpr std::int64_t kAllRankings = 1;

kit::Value rankReply(int status, const char* reason) {
    return kit::Value{{"result", kit::Value{{"status", status}, {"reason", reason}}}};
}

// A ranked user as sent: the stored fields with the place as "num".
kit::Value placed(const kit::Value& user, std::size_t index) {
    kit::Value out = user;
    out["num"] = static_cast<std::int64_t>(index + 1);
    return out;
}

kit::Value rankingSummary(const kit::Value& ranking) {
    kit::Value out = kit::Value::dict();
    for (const char* key : {"actionType", "icon", "name", "num", "desc"}) out[key] = ranking[key];
    if (!ranking.has("top")) return out;
    const kit::Value& users = ranking["users"];
    const std::int64_t top = ranking["top"].integerValue();
    kit::Value leading = kit::Value::array();
    for (std::size_t i = 0; users.isArray() && i < users.arr().size() && std::int64_t(i) < top; ++i) {
        leading.push(placed(users.arr()[i], i));
    }
    out["top_users"] = std::move(leading);
    return out;
}

kit::Value rankingDetail(const kit::Value& ranking, const std::string& caller) {
    kit::Value reply = rankReply(1, "");
    kit::Value users = kit::Value::array();
    std::int64_t own = 0;
    const kit::Value& stored = ranking["users"];
    for (std::size_t i = 0; stored.isArray() && i < stored.arr().size(); ++i) {
        users.push(placed(stored.arr()[i], i));
        if (own == 0 && !caller.empty() && stored.arr()[i]["uid"].stringValue() == caller) own = std::int64_t(i + 1);
    }
    reply["rankings"] = std::move(users);
    if (!ranking.has("self_format")) return reply;
    if (caller.empty()) {
        reply["self_num"] = "";
    } else if (own > 0) {
        std::string text = ranking["self_format"].stringValue();
        const std::size_t at = text.find("%d");
        if (at != std::string::npos) text.replace(at, 2, std::to_string(own));
        reply["self_num"] = std::move(text);
    } else {
        reply["self_num"] = ranking["self_missing"];
    }
    return reply;
}

kit::Value communityRanks(ServiceCall& call) {
    const kit::Value& rankings = std::as_const(call.store.at("community_ranks"))["rankings"];
    const std::int64_t op = call.request.data["op_type"].integerValue();
    if (op == kAllRankings) {
        kit::Value all = kit::Value::array();
        for (const kit::Value& ranking : rankings.arr()) all.push(rankingSummary(ranking));
        kit::Value reply = rankReply(1, "");
        reply["all_rankings"] = std::move(all);
        return reply;
    }
    for (const kit::Value& ranking : rankings.arr()) {
        if (ranking["actionType"].integerValue() == op) {
            return rankingDetail(ranking, AccountTable::signedInUid(call.request));
        }
    }
    return rankReply(0, "榜单不存在");
}

const HandlerRegistration communityRanksHandler("experiences_scores", 14, std::nullopt, communityRanks);

}  // namespace
}  // namespace backend
