// A user's profile (QA platform, function 4): the fixture's record with what
// the account table knows of the asked user laid over it, so that a changed
// nickname, signature, age, avatar or phone shows at the next load.

#include <string>

#include "backend/server/Registry.h"
#include "backend/server/handlers/AccountTable.h"

namespace backend {
namespace {

kit::Value profileOf(ServiceCall& call) {
    kit::Value reply = call.fixture ? *call.fixture : kit::Value{{"result", kit::Value{{"status", 1}, {"reason", ""}}}};
    const std::string uid = call.request.data["userid"].stringValue();
    kit::Value& users = AccountTable::users(call.store);
    if (uid.empty() || !users.has(uid)) return reply;
    const kit::Value& user = users[uid];
    const kit::Value table = AccountTable::userInfo(user);
    kit::Value& info = reply["user_info"];
    if (!info.isDict()) info = kit::Value::dict();
    for (const char* key : {"uid", "nickname", "icon", "sex", "age", "comment", "phone", "is_third_party"}) {
        info[key] = table[key];
    }
    return reply;
}

const HandlerRegistration userProfile("QA_platform", 4, std::nullopt, profileOf);

}  // namespace
}  // namespace backend
