// Likes of posts and floors (community function 24, op_type 5): "pid" and
// "index" (0 the post itself) name what is liked, the sender's "phead" uid
// who likes it.  Kept for the run in the store under "post_likes"
// ({"<pid>:<index>": [uids]}); a second like of the same user is refused.
#include <string>

#include "backend/server/Registry.h"

namespace backend {
namespace {

kit::Value likePost(ServiceCall& call) {
    const kit::Value& data = call.request.data;
    const std::string key = std::to_string(data["pid"].integerValue()) + ":" + std::to_string(data["index"].integerValue());
    // A visitor may like posts too; the client keeps its likes on the device.
    const std::string uid = data["phead"]["uid"].stringValue();
    kit::Value& likes = call.store.at("post_likes", [] { return kit::Value::dict(); });
    kit::Value& list = likes[key];
    if (!list.isArray()) list = kit::Value::array();
    for (const kit::Value& who : list.arr()) {
        if (who.stringValue() == uid) {
            return {{"result", {{"status", 0}, {"reason", "您已经赞过了"}}}, {"status", 0}};
        }
    }
    list.push(uid);
    return {{"result", {{"status", 1}, {"reason", ""}}}, {"status", 1}, {"count", std::int64_t(list.arr().size())}};
}

const HandlerRegistration postLikes("QA_platform", 24, 5, likePost);

}  // namespace
}  // namespace backend
