#include "backend/server/handlers/NewsReplyNotices.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "backend/server/handlers/AccountTable.h"

namespace backend::news {

namespace {

constexpr std::int64_t kReplyNoticePage = 20;

}  // namespace

kit::Value replyNoticePage(ServiceCall& call) {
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

}  // namespace backend::news
