// Following a board and its daily cheer (community function 24, op_type 10):
// "atype" 1 follows "tag_id", 2 unfollows it, 3 cheers it, once a calendar
// day per user and board and only while followed.  The client reads
// "result"."status", so a refusal is a result status of 0 with its reason.
#include <cstdint>
#include <string>

#include "backend/server/Registry.h"
#include "backend/server/handlers/AccountTable.h"
#include "backend/server/handlers/Boards.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/DateFormat.h"

namespace backend {
namespace {

kit::Value refusal(const std::string& reason) { return {{"result", {{"status", 0}, {"reason", reason}}}}; }

kit::Value accepted(const std::string& message) {
    return {{"result", {{"status", 1}, {"reason", ""}}}, {"status", 1}, {"message", message}};
}

// Cheers on the same local day are one.
bool cheeredToday(Store& store, const std::string& uid, std::int64_t board) {
    kit::Value& cheers = Boards::doc(store)["cheers"];
    if (!cheers.isDict()) cheers = kit::Value::dict();
    kit::Value& mine = cheers[uid];
    if (!mine.isDict()) mine = kit::Value::dict();
    const auto today = static_cast<std::int64_t>(kit::DateFormat::startOfDay(kit::Clock::now()));
    kit::Value& last = mine[std::to_string(board)];
    if (last.isInt() && last.integerValue() == today) return true;
    last = today;
    return false;
}

kit::Value followOrCheer(ServiceCall& call) {
    const std::string uid = AccountTable::signedInUid(call.request);
    const std::int64_t board = call.request.data["tag_id"].integerValue();
    const std::int64_t atype = call.request.data["atype"].integerValue();
    if (uid.empty()) return refusal("请先登录");
    if (!Boards::board(call.store, board)) return refusal("专区不存在");
    switch (atype) {
        case 1:
            Boards::setFollow(call.store, uid, board, true);
            return accepted("关注成功");
        case 2:
            Boards::setFollow(call.store, uid, board, false);
            return accepted("已取消关注");
        case 3:
            if (!Boards::follows(call.store, uid, board)) return refusal("关注后才能加油");
            if (cheeredToday(call.store, uid, board)) return refusal("今天已经加过油了");
            return accepted("加油成功");
        default:
            return refusal("不支持的操作");
    }
}

const HandlerRegistration boardFollows("QA_platform", 24, 10, followOrCheer);

}  // namespace
}  // namespace backend
