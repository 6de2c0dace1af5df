// What the live rooms ask of users, kept per user for the run:
//   experiences_scores 15, op_type 11  a paid bullet comment spends 2 coins
//                                      from the sender's one balance
//                                      (Wallet.h), refused when short;
//   vantrel_account 20, op_type 1 / 2  follow / stop following "oppos_uid"
//                                      (the follow table, FollowTable.h);
//   QA_platform 4                      a user's information ("userid"): the
//                                      fixture's record with the user's own
//                                      fields and the asker's relation to them.
// The users' records and counts come from the store's users and follows.

#include <string>

#include "backend/server/Registry.h"
#include "backend/server/handlers/AccountTable.h"
#include "backend/server/handlers/FollowTable.h"
#include "backend/server/handlers/UserProfile.h"
#include "backend/server/handlers/Wallet.h"

namespace backend {
namespace {

constexpr std::int64_t kBarragePrice = 2;

kit::Value payBarrage(ServiceCall& call) {
    const std::string uid = AccountTable::requestUid(call.request);
    if (uid.empty()) return AccountTable::reply(0, "请先登录");
    if (!Wallet::addCoins(call.store, uid, -kBarragePrice)) {
        kit::Value reply = AccountTable::reply(0, "托凡币不足");
        reply["assets"] = Wallet::figures(call.store, uid).coins;
        return reply;
    }
    kit::Value reply = AccountTable::reply(1, "");
    reply["assets"] = Wallet::figures(call.store, uid).coins;
    return reply;
}

kit::Value relate(ServiceCall& call) {
    const std::string uid = AccountTable::requestUid(call.request);
    const std::string other = call.request.data["oppos_uid"].stringValue();
    const bool follow = call.request.data["op_type"].intValue() == 1;
    if (uid.empty()) return AccountTable::reply(0, "请先登录");
    if (other.empty() || other == uid) return AccountTable::reply(0, follow ? "关注失败" : "取消关注失败");
    if (follow && FollowTable::profile(call.store, other).isNull()) return AccountTable::reply(0, "用户不存在");
    if (!FollowTable::setFollowing(call.store, uid, other, follow)) {
        return AccountTable::reply(0, follow ? "关注失败" : "取消关注失败");
    }
    return AccountTable::reply(1, follow ? "关注成功" : "取消关注成功");
}

kit::Value userInformation(ServiceCall& call) { return userProfileReply(call); }

const HandlerRegistration barrageHandler("experiences_scores", 15, 11, payBarrage);
const HandlerRegistration followHandler("vantrel_account", 20, 1, relate);
const HandlerRegistration unfollowHandler("vantrel_account", 20, 2, relate);
const HandlerRegistration userInfoHandler("QA_platform", 4, std::nullopt, userInformation);

}  // namespace
}  // namespace backend
