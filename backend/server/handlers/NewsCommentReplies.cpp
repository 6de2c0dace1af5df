// Article comments (news function 4) by "ctype": 3 pages the replies to the
// signed-in user's comments ("comments", 20 a page from "pageid" 1, each
// with its "articleTitle" and "articles" record, from
// "store/news_reply_notices.json"); 2 keeps a reply to a comment floor in
// the store under "news_comment_replies" (a signed-in user, a known floor
// and a text of 1 to 500 characters); any other ctype answers the fixture.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "backend/server/Registry.h"
#include "backend/server/handlers/AccountTable.h"
#include "kit/foundation/Text.h"

namespace backend {
namespace {

constexpr std::int64_t kReplyNoticePage = 20;
constexpr std::size_t kLongestNewsReply = 500;

kit::Value replyNotices(ServiceCall& call) {
    if (AccountTable::signedInUid(call.request).empty()) return AccountTable::reply(0, "请先登录");
    const std::int64_t pageId = std::max<std::int64_t>(1, call.request.data["pageid"].integerValue());
    const kit::Value& rows = std::as_const(call.store.at("news_reply_notices"))["comments"];
    kit::Value page = kit::Value::array();
    const std::int64_t first = (pageId - 1) * kReplyNoticePage;
    for (std::int64_t i = first; i < first + kReplyNoticePage && i < std::int64_t(rows.size()); ++i) {
        page.push(rows.at(std::size_t(i)));
    }
    kit::Value reply = AccountTable::reply(1, "");
    reply["comments"] = std::move(page);
    return reply;
}

kit::Value replyToFloor(ServiceCall& call) {
    const std::string uid = AccountTable::signedInUid(call.request);
    if (uid.empty()) return AccountTable::reply(0, "请先登录");
    const kit::Value& comment = call.request.data["comments"];
    const auto text = AccountTable::percentDecoded(comment["comment"].stringValue());
    if (!text || text->empty()) return AccountTable::reply(0, "评论内容不能为空");
    if (kit::text::utf16Length(*text) > kLongestNewsReply) return AccountTable::reply(0, "内容不能超过500字");
    if (comment["aid"].integerValue() <= 0 || comment["refFloorNum"].integerValue() < 0) {
        return AccountTable::reply(0, "评论不存在");
    }
    kit::Value& kept = call.store.at("news_comment_replies", [] { return kit::Value::array(); });
    kept.push(kit::Value{{"uid", uid},
                         {"aid", comment["aid"].integerValue()},
                         {"refFloorNum", comment["refFloorNum"].integerValue()},
                         {"refUid", comment["refUid"]},
                         {"comment", *text}});
    return AccountTable::reply(1, "评论成功");
}

kit::Value newsComments(ServiceCall& call) {
    switch (call.request.data["ctype"].integerValue()) {
        case 3: return replyNotices(call);
        case 2: return replyToFloor(call);
        default: return call.fixture ? *call.fixture : AccountTable::reply(0, "暂无评论");
    }
}

const HandlerRegistration newsCommentsHandler("vantrel_news", 4, std::nullopt, newsComments);

}  // namespace
}  // namespace backend
