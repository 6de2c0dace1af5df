// The signed-in user's achievements and coin records on the growth service
// ("experiences_scores"), kept per user in the store under "growth_users",
// each user starting as the store's "growth" document says (GrowthTitles.h):
//   function 8, op_type 3  the achievement list ("titlesManage");
//   function 8, op_type 2  a claim: granted once per waiting prize (status 1,
//                          "prizes" and the achievement after it as
//                          "titleManage"), refused after (status 0);
//   function 8, op_type 5  the default title, by action type (refused for an
//                          achievement still at level 0);
//   function 7             the coin income records, 15 a page ("get_awards"):
//                          every grant of the user's coins (Wallet.h).
// An achievement's waiting prizes are rows of the prizes table (Prizes.h);
// the first is its "prizeId".  A claim raises the achievement to the level
// its award claims.  What the client reads of an achievement beside its level
// and count is worked out from its ladder: "curDesc", "rankTimes" (what the
// next level needs, 0 at the top), "nextDesc" (what is left of it) and
// "nextLvDesc"; the sign-in's count is the user's streak of days.  A visitor
// has no achievements and claims nothing.

#include <algorithm>
#include <string>
#include <utility>

#include "backend/server/Registry.h"
#include "backend/server/handlers/AccountTable.h"
#include "backend/server/handlers/GrowthTitles.h"
#include "backend/server/handlers/Prizes.h"
#include "backend/server/handlers/SignInRecords.h"
#include "backend/server/handlers/Wallet.h"

namespace backend {
namespace {

constexpr const char* kService = "experiences_scores";
constexpr std::int64_t kRecordsPerPage = 15;
constexpr std::int64_t kSignInActionType = 10;

const kit::Value* ladderOf(Store& store, std::int64_t actionType) {
    for (const kit::Value& ladder : store.read("growth")["titles"].arr()) {
        if (ladder["actionType"].integerValue() == actionType) return &ladder;
    }
    return nullptr;
}

std::int64_t topRank(const kit::Value& ladder) { return std::int64_t(ladder["needs"].size()); }

// The figures of an achievement at `rank` with `times` done, in the words of its ladder.
void workOut(kit::Value& title, const kit::Value& ladder, std::int64_t rank, std::int64_t times) {
    const std::string unit = ladder["unit"].stringValue();
    title["curDesc"] = ladder["title"].stringValue() + " V" + std::to_string(rank);
    if (rank >= topRank(ladder)) {
        title["rankTimes"] = 0;
        title["nextDesc"] = "已满级";
        title["nextLvDesc"] = "已达最高等级";
        return;
    }
    const std::int64_t need = ladder["needs"].at(std::size_t(std::max<std::int64_t>(0, rank))).integerValue();
    title["rankTimes"] = need;
    title["nextDesc"] = times >= need ? "已满" + std::to_string(need) + unit
                                      : "还差" + std::to_string(need - times) + unit;
    std::string goal = ladder["goal"].stringValue();
    if (const auto at = goal.find("%d"); at != std::string::npos) goal.replace(at, 2, std::to_string(need));
    title["nextLvDesc"] = goal;
}

struct Growth {
    Store& store;
    std::string uid;

    // The user's achievements, made the first time from the store's
    // "growth" document: each achievement at its "start", or where the
    // document's "seedUsers" list the user, as far as they had come, with
    // the prizes listed there waiting in the prizes table.
    kit::Value& state() {
        kit::Value& all = store.at("growth_users");
        if (!all.isDict()) all = kit::Value::dict();
        if (!all[uid].isDict()) {
            const kit::Value seed = store.at("growth");
            const kit::Value& own = seed["seedUsers"][uid]["titles"];
            kit::Value titles = kit::Value::array();
            for (const kit::Value& t : seed["titles"].arr()) {
                const kit::Value& reached = own[t["actionType"].stringValue()];
                const kit::Value& waiting = reached["waitingPrizes"];
                for (std::size_t i = 0; waiting.isArray() && i < waiting.size(); ++i) {
                    const kit::Value& grants = reached["grants"];
                    Prizes::grantWithId(store, uid, waiting.at(i).integerValue(), t["actionType"].integerValue(),
                                        grants.isArray() && i < grants.size() ? grants.at(i) : kit::Value::dict());
                }
                kit::Value kept = t;
                // The ladder is the achievement's, not the user's (GrowthTitles.h).
                for (const char* key : {"start", "ranks", "needs", "unit", "goal", "iconChkHighlight", "iconChkDefault",
                                        "iconPrompt"}) {
                    kept.erase(key);
                }
                for (const auto& [k, v] : t["start"].dict_()) kept[k] = v;
                for (const auto& [k, v] : reached.dict_()) {
                    if (k != "waitingPrizes" && k != "grants") kept[k] = v;
                }
                kept["prizeId"] = 0;
                titles.push(std::move(kept));
            }
            all[uid] = kit::Value{{"titles", std::move(titles)}};
        }
        return all[uid];
    }

    kit::Value& titles() {
        kit::Value& list = state()["titles"];
        if (!list.isArray()) list = kit::Value::array();
        return list;
    }

    kit::Value* byActionType(std::int64_t type) {
        for (std::size_t i = 0; i < titles().size(); ++i) {
            kit::Value& t = titles().at(i);
            if (t["actionType"].integerValue() == type) return &t;
        }
        return nullptr;
    }

    // What the client sees of an achievement: its figures and its first waiting prize.
    kit::Value shown(const kit::Value& title) {
        kit::Value out = title;
        const std::int64_t type = title["actionType"].integerValue();
        if (type == kSignInActionType) {
            if (auto days = SignInRecords::streak(store, uid)) out["times"] = *days;
        }
        if (const kit::Value* ladder = ladderOf(store, type)) {
            workOut(out, *ladder, out["curRank"].integerValue(), out["times"].integerValue());
        }
        out["prizeId"] = Prizes::waiting(store, uid, type);
        return out;
    }

    kit::Value list() {
        kit::Value shownTitles = kit::Value::array();
        if (!uid.empty()) {
            for (const kit::Value& t : titles().arr()) shownTitles.push(shown(t));
        }
        kit::Value reply = AccountTable::reply(1, "");
        reply["titlesManage"] = std::move(shownTitles);
        return reply;
    }

    // Finds the prize a grant wrote, once; its coins and experience go to
    // the user's one balance.
    kit::Value claim(std::int64_t aid, std::int64_t type) {
        if (uid.empty()) return AccountTable::reply(0, "请先登录");
        state();
        auto grant = Prizes::claim(store, uid, aid, type);
        if (!grant) {
            return AccountTable::reply(0, Prizes::wasClaimed(store, uid, aid) ? "奖励已领取" : "没有可领取的奖励");
        }
        kit::Value* title = byActionType(type);
        if (title) (*title)["curRank"] = std::max((*title)["curRank"].integerValue(), (*grant)["rank"].integerValue());
        Wallet::addCoins(store, uid, std::max<std::int64_t>(0, (*grant)["coins"].integerValue()),
                         "成就奖励 " + (title ? shown(*title)["curDesc"].stringValue() : std::string()));
        Wallet::addExperience(store, uid, std::max<std::int64_t>(0, (*grant)["experience"].integerValue()));
        kit::Value reply = AccountTable::reply(1, "领取成功");
        reply["prizes"] = kit::Value{{"actionDesc", (*grant)["actionDesc"].isString() ? (*grant)["actionDesc"]
                                                                                       : kit::Value("奖励已发放")}};
        if (title) reply["titleManage"] = shown(*title);
        return reply;
    }

    kit::Value makeDefault(std::int64_t type) {
        kit::Value* title = uid.empty() ? nullptr : byActionType(type);
        if (!title) return AccountTable::reply(0, "成就不存在");
        if ((*title)["curRank"].integerValue() <= 0) return AccountTable::reply(0, "成就等级必须大于0级");
        for (std::size_t i = 0; i < titles().size(); ++i) titles().at(i)["isDefault"] = 0;
        (*title)["isDefault"] = 1;
        return AccountTable::reply(1, "设置成功");
    }

    kit::Value records(std::int64_t page) {
        kit::Value reply = AccountTable::reply(1, "");
        reply["get_awards"] = page >= 1 ? Wallet::records(store, uid, (page - 1) * kRecordsPerPage, kRecordsPerPage)
                                        : kit::Value::array();
        return reply;
    }
};

Growth growthOf(ServiceCall& call) { return Growth{call.store, AccountTable::requestUid(call.request)}; }

kit::Value achievements(ServiceCall& call) {
    const kit::Value& data = call.request.data;
    Growth growth = growthOf(call);
    switch (data["op_type"].intValue()) {
        case 2: return growth.claim(data["aid"].integerValue(), data["action_type"].integerValue());
        case 3: return growth.list();
        case 5: return growth.makeDefault(data["action_type"].integerValue());
        default: return call.fixture ? *call.fixture : AccountTable::reply(0, "不支持的操作");
    }
}

kit::Value treasures(ServiceCall& call) {
    const kit::Value& data = call.request.data;
    if (data["op_type"].intValue() != 1) return call.fixture ? *call.fixture : AccountTable::reply(0, "不支持的类型");
    return growthOf(call).records(data["pageid"].integerValue());
}

const HandlerRegistration listHandler(kService, 8, 3, achievements);
const HandlerRegistration claimHandler(kService, 8, 2, achievements);
const HandlerRegistration defaultHandler(kService, 8, 5, achievements);
const HandlerRegistration treasureHandler(kService, 7, std::nullopt, treasures);

}  // namespace

const kit::Value& GrowthTitles::of(Store& store, const std::string& uid) { return Growth{store, uid}.titles(); }

std::int64_t GrowthTitles::nextRank(Store& store, const std::string& uid, std::int64_t actionType) {
    Growth growth{store, uid};
    const kit::Value* title = growth.byActionType(actionType);
    std::int64_t reached = title ? (*title)["curRank"].integerValue() : 0;
    for (const kit::Value& grant : Prizes::waitingGrants(store, uid, actionType)) {
        reached = std::max(reached, grant["rank"].integerValue());
    }
    const kit::Value* ladder = ladderOf(store, actionType);
    return std::min(reached + 1, ladder ? topRank(*ladder) : reached + 1);
}

void GrowthTitles::count(Store& store, const std::string& uid, std::int64_t actionType) {
    if (uid.empty()) return;
    if (kit::Value* title = Growth{store, uid}.byActionType(actionType)) {
        (*title)["times"] = (*title)["times"].integerValue() + 1;
    }
}

}  // namespace backend
