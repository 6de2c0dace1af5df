#include "backend/server/handlers/UserProfile.h"

#include <string>

#include "backend/server/handlers/AccountTable.h"

namespace backend {

kit::Value userProfileReply(ServiceCall& call) {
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
    // The boards the user manages, as the account table keeps them.
    if (user.has("post_tag_roles")) info["post_tag_roles"] = user["post_tag_roles"];
    return reply;
}

}  // namespace backend
