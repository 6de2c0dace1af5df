// What the follows and fans lists ask for (a user's post count and latest
// post are the forum's op 6 with "pf_uid", counted from the stored posts):
//   vantrel_account 20, op_type 3 / 4       a page ("pageid", from 1) of the
//                                           signed-in user's follows / fans,
//                                           15 a page, each row with the
//                                           asker's relation to that user;
//   vantrel_report 1                        a report of a user
//                                           ("rpt_user_info" {"uid"}), kept
//                                           under "user_reports".
// Profiles and follows come from the follow table (FollowTable.h).

#include <cstdint>
#include <string>
#include <vector>

#include "backend/server/Registry.h"
#include "backend/server/handlers/AccountTable.h"
#include "backend/server/handlers/FollowTable.h"

namespace backend {
namespace {

constexpr std::int64_t kRelationPageSize = 15;
constexpr std::size_t kMostUserReports = 1000;

kit::Value relationPage(ServiceCall& call) {
    // A visitor follows nobody and has no fans.
    const std::string uid = AccountTable::requestUid(call.request);
    const bool fans = call.request.data["op_type"].intValue() == 4;
    std::vector<std::string> uids;
    if (!uid.empty() && fans) {
        uids = FollowTable::fansOf(call.store, uid);
    } else if (!uid.empty()) {
        uids = FollowTable::followsOf(call.store, uid);
    }
    const std::int64_t page = call.request.data["pageid"].integerValue();
    kit::Value rows = kit::Value::array();
    if (page >= 1 && page <= static_cast<std::int64_t>(uids.size()) / kRelationPageSize + 1) {
        const auto first = static_cast<std::size_t>((page - 1) * kRelationPageSize);
        for (std::size_t i = first; i < uids.size() && i < first + kRelationPageSize; ++i) {
            const kit::Value profile = FollowTable::profile(call.store, uids[i]);
            rows.push(kit::Value{{"uid", uids[i]},
                                 {"icon", profile["icon"].stringValue()},
                                 {"nickname", profile["nickname"].stringValue()},
                                 {"followCount", profile["followCount"].integerValue()},
                                 {"fansCount", profile["fansCount"].integerValue()},
                                 {"relation", FollowTable::relation(call.store, uid, uids[i])}});
        }
    }
    kit::Value reply = AccountTable::reply(1, "");
    reply[fans ? "fans" : "follows"] = std::move(rows);
    return reply;
}

kit::Value reportUser(ServiceCall& call) {
    const kit::Value& info = call.request.data["rpt_user_info"];
    if (!info.isDict() || info["uid"].stringValue().empty()) return AccountTable::reply(0, "举报内容不完整");
    kit::Value& kept = call.store.at("user_reports", [] { return kit::Value::array(); });
    if (!kept.isArray()) kept = kit::Value::array();
    if (kept.size() >= kMostUserReports) return AccountTable::reply(0, "举报过多，请稍后再试");
    kept.push(kit::Value{{"from", AccountTable::signedInUid(call.request)},
                         {"uid", info["uid"].stringValue()},
                         {"reason", info["reason"].stringValue()}});
    return AccountTable::reply(1, "举报成功，我们会尽快处理");
}

const HandlerRegistration followsPageHandler("vantrel_account", 20, 3, relationPage);
const HandlerRegistration fansPageHandler("vantrel_account", 20, 4, relationPage);
const HandlerRegistration userReportHandler("vantrel_report", 1, std::nullopt, reportUser);

}  // namespace
}  // namespace backend
