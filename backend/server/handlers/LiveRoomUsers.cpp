// What the live rooms ask of users, kept per user for the run:
//   experiences_scores 15, op_type 11  a paid bullet comment spends 2 coins
//                                      from the sender's balance
//                                      ("barrage_coins"), refused when short;
//   vantrel_account 20, op_type 1 / 2  follow / stop following "oppos_uid"
//                                      (the follow table, FollowTable.h);
//   QA_platform 4                      a user's information ("userid"): the
//                                      fixture's record with the user's own
//                                      fields and the asker's relation to them.
// Starting balances and the users' public profiles come from
// "store/user_profiles.json".

#include <string>

#include "backend/server/Registry.h"
#include "backend/server/handlers/AccountTable.h"
#include "backend/server/handlers/FollowTable.h"
#include "backend/server/handlers/UserProfile.h"

namespace backend {
namespace {

constexpr std::int64_t kBarragePrice = 2;

kit::Value payBarrage(ServiceCall& call) {
    const std::string uid = AccountTable::requestUid(call.request);
    if (uid.empty()) return AccountTable::reply(0, "请先登录");
    kit::Value& coins = call.store.at("barrage_coins", [] { return kit::Value::dict(); });
    if (!coins.has(uid)) coins[uid] = FollowTable::profilesSeed(call.store)["startingCoins"].integerValue();
    const std::int64_t balance = coins[uid].integerValue();
    if (balance < kBarragePrice) {
        kit::Value reply = AccountTable::reply(0, "托凡币不足");
        reply["assets"] = balance;
        return reply;
    }
    coins[uid] = balance - kBarragePrice;
    kit::Value reply = AccountTable::reply(1, "");
    reply["assets"] = balance - kBarragePrice;
    return reply;
}

kit::Value relate(ServiceCall& call) {
    const std::string uid = AccountTable::requestUid(call.request);
    const std::string other = call.request.data["oppos_uid"].stringValue();
    const bool follow = call.request.data["op_type"].intValue() == 1;
    if (uid.empty()) return AccountTable::reply(0, "请先登录");
    if (other.empty() || other == uid) return AccountTable::reply(0, follow ? "关注失败" : "取消关注失败");
    kit::Value& list = FollowTable::followsOf(call.store, uid);
    kit::Value kept = kit::Value::array();
    for (const kit::Value& v : list.arr()) {
        if (v.stringValue() != other) kept.push(v);
    }
    if (follow) kept.push(other);
    list = std::move(kept);
    return AccountTable::reply(1, follow ? "关注成功" : "取消关注成功");
}

kit::Value userInformation(ServiceCall& call) {
    const std::string asker = AccountTable::requestUid(call.request);
    const std::string uid = call.request.data["userid"].stringValue();
    // An account's own record first; an anchor of the fixture rooms has a profile instead.
    kit::Value reply = userProfileReply(call);
    if (uid.empty() || uid == "visitor") return reply;
    kit::Value& info = reply["user_info"];
    if (!info.isDict()) info = kit::Value::dict();
    info["uid"] = uid;
    const kit::Value profile = FollowTable::profiles(call.store)[uid];
    for (const char* key : {"nickname", "icon", "icon_original", "sex", "age", "comment", "post_tag_roles",
                            "cert_car_types"}) {
        if (profile.has(key)) info[key] = profile[key];
    }
    kit::Value& extra = info["user_extra_info"];
    if (!extra.isDict()) extra = kit::Value::dict();
    for (const char* key : {"followCount", "fansCount", "publicStatus"}) {
        if (profile.has(key)) extra[key] = profile[key];
    }
    extra["relation"] = FollowTable::relation(call.store, asker, uid);
    return reply;
}

const HandlerRegistration barrageHandler("experiences_scores", 15, 11, payBarrage);
const HandlerRegistration followHandler("vantrel_account", 20, 1, relate);
const HandlerRegistration unfollowHandler("vantrel_account", 20, 2, relate);
const HandlerRegistration userInfoHandler("QA_platform", 4, std::nullopt, userInformation);

}  // namespace
}  // namespace backend
