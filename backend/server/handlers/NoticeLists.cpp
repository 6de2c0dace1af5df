// The signed-in user's notice lists, paged 20 at a time from "pageid" 1:
// replies to the user's posts and floors (community function 24, op_type 9),
// the user's own replies (op_type 8), each "postFollowTipDetail", and the
// system notices (op_type 16, "sysNotice").  Each person's lists are their
// own, kept in the store's "notice_lists" ({"repliesToMe" | "myReplies" |
// "system": {"<uid>": rows}}); a person it does not list has none.  A
// visitor is refused.  A quoted clip ("q_voice", a path on this server) is
// answered with this server's address.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "backend/server/Registry.h"
#include "backend/server/handlers/AccountTable.h"

namespace backend {
namespace {

constexpr std::int64_t kNoticePageSize = 20;

kit::Value noticePage(ServiceCall& call, const char* list, const char* listKey) {
    const std::string uid = AccountTable::signedInUid(call.request);
    if (uid.empty()) return AccountTable::reply(0, "请先登录");
    const std::int64_t pageId = std::clamp<std::int64_t>(call.request.data["pageid"].integerValue(), 1, INT32_MAX);
    kit::Value page = kit::Value::array();
    const kit::Value& rows = call.store.read("notice_lists")[list][uid];
    if (rows.isArray()) {
        const std::int64_t first = (pageId - 1) * kNoticePageSize;
        for (std::int64_t i = first; i < first + kNoticePageSize && i < std::int64_t(rows.size()); ++i) {
            kit::Value row = rows.at(std::size_t(i));
            const kit::Value& clip = std::as_const(row)["q_voice"];
            if (clip.isString() && !clip.str().empty() && clip.str()[0] == '/') {
                row["q_voice"] = "http://" + call.hostAndPort + clip.str();
            }
            page.push(std::move(row));
        }
    }
    kit::Value reply = AccountTable::reply(1, "");
    reply[listKey] = std::move(page);
    return reply;
}

const HandlerRegistration repliesToMe("QA_platform", 24, 9,
                                      [](ServiceCall& call) { return noticePage(call, "repliesToMe", "postFollowTipDetail"); });
const HandlerRegistration myReplies("QA_platform", 24, 8,
                                    [](ServiceCall& call) { return noticePage(call, "myReplies", "postFollowTipDetail"); });
const HandlerRegistration systemNotices("QA_platform", 24, 16,
                                        [](ServiceCall& call) { return noticePage(call, "system", "sysNotice"); });

}  // namespace
}  // namespace backend
