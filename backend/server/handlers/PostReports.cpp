// Reports of posts (report service, function 2): "rpt_post_info" {"uid"
// (the post's writer, "" when the client had not loaded the post), "pid",
// "reason" (1 to 5, the reasons the client offers), "screenshot"}.  Kept for
// the run in the store under "post_reports", oldest first, each {"from" (the
// sender's uid, "" for a visitor), "uid" (one line of at most 32
// characters), "pid", "reason"}.  A report without a post or a reason is
// refused with status 0.
#include <cstdint>
#include <string>

#include "backend/server/Registry.h"
#include "backend/server/handlers/AccountTable.h"

namespace backend {
namespace {

constexpr std::size_t kMostReports = 1000;
constexpr std::int64_t kLastReason = 5;
constexpr std::size_t kLongestUid = 32;

kit::Value reportPost(ServiceCall& call) {
    const kit::Value& info = call.request.data["rpt_post_info"];
    if (!info.isDict()) return AccountTable::reply(0, "举报内容不完整");
    const std::int64_t pid = info["pid"].integerValue();
    const std::int64_t reason = info["reason"].integerValue();
    if (pid <= 0 || !info["reason"].isInt() || reason < 1 || reason > kLastReason) {
        return AccountTable::reply(0, "请选择举报理由");
    }
    // Held to the text rule by the server (reportTexts).
    const std::string writer = info["uid"].stringValue();
    kit::Value& kept = call.store.at("post_reports", [] { return kit::Value::array(); });
    if (!kept.isArray()) kept = kit::Value::array();
    if (kept.size() >= kMostReports) return AccountTable::reply(0, "举报过多，请稍后再试");
    kept.push(kit::Value{{"from", AccountTable::signedInUid(call.request)},
                         {"uid", writer},
                         {"pid", pid},
                         {"reason", reason}});
    return AccountTable::reply(1, "举报成功，我们会尽快处理");
}

// The writer's uid, "" when the client had not loaded the post.
const TextRules reportTexts{
    {{"rpt_post_info.uid", "用户", kit::WrittenText::Lines::One, kLongestUid, TextField::Written::AsIs, {}, {},
      TextField::Blank::AsIs}}};
const HandlerRegistration postReports("vantrel_report", 2, std::nullopt, reportTexts, reportPost);

}  // namespace
}  // namespace backend
