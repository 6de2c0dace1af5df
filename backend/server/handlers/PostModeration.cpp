// A board moderator's action on a post (community function 24, op_type 15):
// "etype" 1 marks the post fine in the board "tag_id", 2 unmarks it, 4
// deletes the post, 5 pins it, 6 unpins it and 12 deletes the floor numbered
// "index" (the post then counts one reply fewer).  Only a user with a role on
// that board ("post_tag_roles" of the account) may act, and only on a post
// shown in that board.
#include <cstdint>
#include <string>
#include <utility>

#include "backend/server/Registry.h"
#include "backend/server/handlers/AccountTable.h"

namespace backend {
namespace {

kit::Value moderationReply(int status, const std::string& message) {
    return {{"result", {{"status", 1}, {"reason", ""}}}, {"status", status}, {"message", message}};
}

bool moderates(Store& store, const std::string& uid, std::int64_t board) {
    if (uid.empty() || board == 0) return false;
    const kit::Value user = AccountTable::user(store, uid);
    for (const kit::Value& role : user["post_tag_roles"].arr()) {
        if (role["postTagId"].integerValue() == board) return true;
    }
    return false;
}

kit::Value* boardTag(kit::Value& post, std::int64_t board) {
    if (!post["postRefTags"].isArray()) return nullptr;
    for (kit::Value& tag : post["postRefTags"].arr()) {
        if (tag["postTagId"].integerValue() == board && tag["display"].integerValue() == 1) return &tag;
    }
    return nullptr;
}

// The floor numbered `index` leaves the post; quotes of it keep their number
// but no longer show it.
bool deleteFloor(Store& store, std::int64_t pid, std::int64_t index) {
    kit::Value& entry = store.at("post_floors")["posts"][std::to_string(pid)];
    kit::Array& floors = entry["floors"].arr();
    bool found = false;
    for (auto it = floors.begin(); it != floors.end(); ++it) {
        if ((*it)["index"].integerValue() != index) continue;
        floors.erase(it);
        found = true;
        break;
    }
    if (!found) return false;
    for (const char* list : {"floors", "hot"}) {
        kit::Array& rows = entry[list].arr();
        for (auto it = rows.begin(); it != rows.end();) {
            if ((*it)["index"].integerValue() == index) {
                it = rows.erase(it);
                continue;
            }
            if ((*it)["qIndex"].integerValue() == index) {
                (*it)["qDisplay"] = 0;
                (*it)["qContent"] = "";
                (*it)["qPostFollowImages"] = kit::Value::array();
            }
            ++it;
        }
    }
    return true;
}

kit::Value moderate(ServiceCall& call) {
    const kit::Value& data = call.request.data;
    const std::int64_t etype = data["etype"].integerValue();
    const std::int64_t board = data["tag_id"].integerValue();
    const std::int64_t pid = data["pid"].integerValue();
    if (!moderates(call.store, AccountTable::requestUid(call.request), board)) {
        return moderationReply(0, "您没有该版块的管理权限");
    }
    kit::Array& posts = call.store.at("forum_posts")["posts"].arr();
    auto post = posts.begin();
    while (post != posts.end() && (*post)["id"].integerValue() != pid) ++post;
    kit::Value* tag = post == posts.end() ? nullptr : boardTag(*post, board);
    if (!tag) return moderationReply(0, "帖子不存在");
    switch (etype) {
        case 1:
        case 2:
            (*tag)["isFine"] = etype == 1 ? 1 : 0;
            (*post)["isFine"] = etype == 1 ? 1 : 0;
            break;
        case 5:
        case 6:
            (*tag)["isTop"] = etype == 5 ? 1 : 0;
            (*post)["isTop"] = etype == 5 ? 1 : 0;
            break;
        case 4: {
            posts.erase(post);
            kit::Value& deleted = call.store.at("post_floors")["deleted"];
            if (!deleted.isArray()) deleted = kit::Value::array();
            deleted.push(pid);
            break;
        }
        case 12:
            if (!deleteFloor(call.store, pid, data["index"].integerValue())) return moderationReply(0, "该回复已被删除");
            // The post's lists count the floors it keeps.
            (*post)["followCount"] =
                std::int64_t(call.store.at("post_floors")["posts"][std::to_string(pid)]["floors"].size());
            break;
        default:
            return moderationReply(0, "不支持的操作");
    }
    return moderationReply(1, "操作成功");
}

const HandlerRegistration postModeration("QA_platform", 24, 15, moderate);

}  // namespace
}  // namespace backend
