// What viewers of a live room ask of the service (QA_platform 27):
//   op_type 4  the room check ("id"): admitted with the asker's "relation" to
//              the anchor and the room's "liveShowDetail", or refused with
//              the room's "refusal" (or "直播不存在") as "message";
//   op_type 7  a page of the room's stored comments ("id", "pageid" from 1,
//              15 a page, newest first) as "liveShowCommentDetails";
//   op_type 8  a signed-in user's comment on the room ("id", "content",
//              "index" of the comment answered, 0 for none), stored first.
// The rooms and their comments are LiveRoomStore's.

#include <algorithm>
#include <string>

#include "backend/server/Registry.h"
#include "backend/server/handlers/AccountTable.h"
#include "backend/server/handlers/FollowTable.h"
#include "backend/server/handlers/LiveRoomStore.h"

namespace backend {
namespace {

constexpr std::int64_t kRoomCommentPage = 15;
constexpr std::size_t kLongestRoomComment = 150;

kit::Value checkRoom(ServiceCall& call) {
    kit::Value* room = LiveRoomStore::room(call.store, call.request.data["id"].stringValue());
    if (!room) return AccountTable::reply(0, "直播不存在");
    if (room->has("refusal")) return AccountTable::reply(0, (*room)["refusal"].stringValue());
    kit::Value reply = AccountTable::reply(1, "");
    const std::string asker = AccountTable::requestUid(call.request);
    const std::string anchor = (*room)["uid"].stringValue();
    reply["relation"] = FollowTable::relation(call.store, asker, anchor);
    reply["liveShowDetail"] = LiveRoomStore::detail(*room);
    return reply;
}

kit::Value roomComments(ServiceCall& call) {
    kit::Value* room = LiveRoomStore::room(call.store, call.request.data["id"].stringValue());
    if (!room) return AccountTable::reply(0, "直播不存在");
    const kit::Value& all = LiveRoomStore::comments(call.store, *room);
    const std::int64_t page = std::max<std::int64_t>(1, call.request.data["pageid"].integerValue());
    kit::Value list = kit::Value::array();
    const std::size_t size = all.arr().size();
    // A huge page number is past the end, not an overflow.
    if (page <= std::int64_t(size / kRoomCommentPage) + 1) {
        const std::size_t from = std::size_t(page - 1) * std::size_t(kRoomCommentPage);
        for (std::size_t i = from; i < size && i < from + std::size_t(kRoomCommentPage); ++i) list.push(all.at(i));
    }
    kit::Value reply = AccountTable::reply(1, "");
    reply["liveShowCommentDetails"] = std::move(list);
    return reply;
}

kit::Value commentOnRoom(ServiceCall& call) {
    const std::string uid = AccountTable::requestUid(call.request);
    const kit::Value user = AccountTable::user(call.store, uid);
    if (user.isNull()) return AccountTable::reply(0, "请先登录");
    kit::Value* room = LiveRoomStore::room(call.store, call.request.data["id"].stringValue());
    if (!room) return AccountTable::reply(0, "直播不存在");
    // Decoded and held to the text rule by the server (commentTexts), never blank.
    const std::string content = call.request.data["content"].stringValue();

    kit::Value& all = LiveRoomStore::comments(call.store, *room);
    const std::int64_t answered = call.request.data["index"].integerValue();
    std::int64_t next = 1;
    const kit::Value* quoted = nullptr;
    for (const kit::Value& c : all.arr()) {
        next = std::max(next, c["index"].integerValue() + 1);
        if (answered != 0 && c["index"].integerValue() == answered) quoted = &c;
    }
    if (answered != 0 && !quoted) return AccountTable::reply(0, "回复的评论不存在");
    kit::Value comment{{"icon", user["icon"]},
                       {"nickname", user["nickname"]},
                       {"uid", uid},
                       {"carType", user["carType"].stringValue()},
                       {"title", user["title"].stringValue()},
                       {"titleIcon", user["titleIcon"].stringValue()},
                       {"favourites", 0},
                       {"anonymous", 0},
                       {"index", next},
                       {"content", content},
                       {"qindex", quoted ? (*quoted)["index"] : kit::Value(0)},
                       {"qnickname", quoted ? (*quoted)["nickname"] : kit::Value("")},
                       {"qcontent", quoted ? (*quoted)["content"] : kit::Value("")},
                       {"timeGap", 0}};
    kit::Value newestFirst = kit::Value::array({std::move(comment)});
    for (const kit::Value& c : all.arr()) newestFirst.push(c);
    all = std::move(newestFirst);
    return AccountTable::reply(1, "评论成功");
}

const HandlerRegistration roomCheckHandler("QA_platform", 27, 4, checkRoom);
const HandlerRegistration roomCommentsHandler("QA_platform", 27, 7, roomComments);
const TextRules commentTexts{{{"content", "评论", kit::WrittenText::Lines::Many, kLongestRoomComment,
                                TextField::Written::Backslashed, "评论不能超过150字", "内容无法识别",
                                TextField::Blank::Refused, "评论内容不能为空"}}};
const HandlerRegistration roomCommentHandler("QA_platform", 27, 8, commentTexts, commentOnRoom);

}  // namespace
}  // namespace backend
