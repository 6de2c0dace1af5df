// The daily sign-in on the growth service ("experiences_scores"):
//   function 13          today's state: "signInStatus" 1 once the signed-in
//                        user has signed in on this calendar day, else 0;
//   function 1, op 10    the sign-in: once a calendar day per user.  The
//                        streak ("keep_times") grows by one when yesterday
//                        was signed too and starts again at 1 otherwise; the
//                        six days' experience come as "award_tips", today's
//                        as "experiences"; the third day of a streak earns
//                        the "签到达人" achievement ("achievementTitle").
// The day is the local calendar day of kit's clock, so tests move it.  Kept
// per user in the store's "sign_ins" table (the start of the last signed
// day and its streak); the day's coins and experience go to the user's one
// balance, and the achievement's prize waits in the prizes table for its
// claim.  A refusal is a top-level status 0 beside a result status 1, as the
// client reads it.

#include <algorithm>
#include <cstdint>
#include <string>

#include "backend/server/Registry.h"
#include "backend/server/handlers/AccountTable.h"
#include "backend/server/handlers/Prizes.h"
#include "backend/server/handlers/SignInRecords.h"
#include "backend/server/handlers/Wallet.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/DateFormat.h"

namespace backend {
namespace {

constexpr const char* kSignInService = "experiences_scores";
constexpr std::int64_t kStreakDays[] = {5, 8, 10, 12, 15, 18};
constexpr std::int64_t kAchievementDay = 3;

constexpr std::int64_t kSignInActionType = 10;
constexpr std::int64_t kSignInPrizeCoins = 50;


double signInDay() { return kit::DateFormat::startOfDay(kit::Clock::now()); }

bool signedInOn(const SignInRecord& mine, double day) { return mine.day == day; }

kit::Value dailySignInState(ServiceCall& call) {
    const std::string uid = AccountTable::signedInUid(call.request);
    kit::Value reply = AccountTable::reply(1, "");
    reply["signInStatus"] = SignInRecords::signedInToday(call.store, uid) ? 1 : 0;
    return reply;
}

kit::Value signInAwards(std::int64_t keep) {
    kit::Value tips = kit::Value::array();
    for (std::size_t i = 0; i < std::size(kStreakDays); ++i) {
        tips.push(kit::Value{{"day", std::int64_t(i + 1)}, {"experiences", kStreakDays[i]}});
    }
    const std::size_t todayCell = std::size_t(std::min<std::int64_t>(keep, std::size(kStreakDays)) - 1);
    kit::Value awards{{"keep_times", keep}, {"experiences", kStreakDays[todayCell]}, {"assets", 5},
                      {"award_tips", std::move(tips)}};
    if (keep == kAchievementDay) {
        awards["achievementTitle"] = "签到达人";
        awards["achievementDesc"] = "连续签到3天，获得「签到达人」称号";
        awards["achievementIcon"] = "http://img.vantrel.test/ach/10-on.png";
    }
    return awards;
}

kit::Value dailySignIn(ServiceCall& call) {
    const std::string uid = AccountTable::signedInUid(call.request);
    if (uid.empty()) return AccountTable::reply(0, "请先登录");
    const SignInRecord mine = SignInRecords::of(call.store, uid);
    const double day = signInDay();
    if (signedInOn(mine, day)) return AccountTable::reply(0, "今天已经签到过了");
    const bool yesterday = signedInOn(mine, kit::DateFormat::startOfDay(day - 1));
    const std::int64_t keep = yesterday ? mine.keep + 1 : 1;
    SignInRecords::keep(call.store, uid, SignInRecord{day, keep});
    kit::Value awards = signInAwards(keep);
    Wallet::award(call.store, uid, awards, "每日签到");
    Prizes::grantInAward(call.store, uid, awards, kSignInActionType, kSignInPrizeCoins);
    kit::Value reply = AccountTable::reply(1, "签到成功");
    reply["awards"] = std::move(awards);
    return reply;
}

const HandlerRegistration signInStateHandler(kSignInService, 13, std::nullopt, dailySignInState);
const HandlerRegistration signInHandler(kSignInService, 1, 10, dailySignIn);

}  // namespace
}  // namespace backend
