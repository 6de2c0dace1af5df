// The account's notice and privacy choices (account service, function 21),
// kept per user for the run in the store under "notice_settings":
//   op_type 1  upload: "alerts" with the five keys, each an integer 0 to 2
//              (-1 for a value the client never knew keeps the stored one);
//              anything else refuses the whole upload;
//   op_type 2  fetch: "settings", the user's choices, or the server's
//              defaults (the fixture's "settings") for a user who never set them.
// A visitor has no settings and uploads nothing.

#include <array>
#include <string>

#include "backend/server/Registry.h"
#include "backend/server/handlers/AccountTable.h"

namespace backend {
namespace {

constexpr std::array<const char*, 5> kKeys{"postReply", "newsReply", "frdPost", "frdLiveshow", "publicStatus"};

kit::Value defaults(ServiceCall& call) {
    if (call.fixture && (*call.fixture)["settings"].isDict()) return (*call.fixture)["settings"];
    auto fetchFixture = call.store.fixture("vantrel_account", 21, 2);
    if (fetchFixture && (*fetchFixture)["settings"].isDict()) return (*fetchFixture)["settings"];
    return kit::Value{{"postReply", 1}, {"newsReply", 1}, {"frdPost", 2}, {"frdLiveshow", 1}, {"publicStatus", 0}};
}

kit::Value& userSettings(ServiceCall& call, const std::string& uid) {
    kit::Value& all = call.store.at("notice_settings");
    if (!all.isDict()) all = kit::Value::dict();
    if (!all[uid].isDict()) all[uid] = defaults(call);
    return all[uid];
}

kit::Value noticeSettings(ServiceCall& call) {
    const std::string uid = AccountTable::requestUid(call.request);
    // Settings are kept for any signed-in user id, as the fixtures' users
    // are not all in the account table; a visitor has none.
    if (uid.empty()) return AccountTable::reply(0, "请先登录");
    const kit::Value& data = call.request.data;
    switch (data["op_type"].intValue()) {
        case 1: {
            const kit::Value& alerts = data["alerts"];
            if (!alerts.isDict()) return AccountTable::reply(0, "参数错误");
            for (const char* key : kKeys) {
                const kit::Value& v = alerts[key];
                if (!v.isInt() || v.integerValue() < -1 || v.integerValue() > 2) return AccountTable::reply(0, "参数错误");
            }
            kit::Value& stored = userSettings(call, uid);
            for (const char* key : kKeys) {
                if (alerts[key].integerValue() >= 0) stored[key] = alerts[key].integerValue();
            }
            return AccountTable::reply(1, "设置成功");
        }
        case 2: {
            kit::Value reply = AccountTable::reply(1, "");
            reply["settings"] = userSettings(call, uid);
            return reply;
        }
        default: return AccountTable::reply(0, "不支持的操作");
    }
}

const HandlerRegistration noticeSettingsHandler("vantrel_account", 21, std::nullopt, noticeSettings);

}  // namespace
}  // namespace backend
