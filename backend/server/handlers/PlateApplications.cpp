// Applications for a board's manager roles (community function 24, op_type
// 12): {"role" 1 head or 2 deputy, "tag_id", "content" (escaped text)}.
// Kept for the run in the store under "plate_applications": {"<uid>":
// {"<board>-<role>": the text}}.  A visitor, an unknown role, a missing
// board or a blank text is refused, and so is a second application for the
// same role of the same board; refusals carry a "result"."status" of 0, as
// the real service answers them.

#include <string>

#include "backend/server/Registry.h"
#include "backend/server/handlers/AccountTable.h"
#include "backend/server/handlers/TextFields.h"
#include "kit/foundation/Text.h"

namespace backend {
namespace {

kit::Value applicationRefused(const std::string& why) {
    return kit::Value{{"result", kit::Value{{"status", 0}, {"reason", why}}}, {"status", 0}, {"message", why}};
}

kit::Value applyForRole(ServiceCall& call) {
    const kit::Value& data = call.request.data;
    const std::string uid = AccountTable::signedInUid(call.request);
    if (uid.empty()) return applicationRefused("请先登录");
    const std::int64_t role = data["role"].integerValue();
    const std::int64_t board = data["tag_id"].integerValue();
    if (role != 1 && role != 2) return applicationRefused("申请的职位不存在");
    if (board <= 0) return applicationRefused("专区不存在");
    auto text = AccountTable::percentDecoded(data["content"].stringValue());
    if (!text || kit::text::trim(*text).empty()) return applicationRefused("内容不能为空");
    if (auto refusal = TextFields::keep(*text, TextFields::Lines::Many, "内容")) return applicationRefused(*refusal);

    kit::Value& all = call.store.at("plate_applications");
    if (!all.isDict()) all = kit::Value::dict();
    if (!all[uid].isDict()) all[uid] = kit::Value::dict();
    const std::string key = std::to_string(board) + "-" + std::to_string(role);
    if (all[uid].has(key)) return applicationRefused("您已申请过该职位，请耐心等待审核");
    all[uid][key] = *text;
    return kit::Value{{"result", kit::Value{{"status", 1}, {"reason", ""}}}, {"status", 1}, {"message", "申请已提交"}};
}

const HandlerRegistration plateApplications("QA_platform", 24, 12, applyForRole);

}  // namespace
}  // namespace backend
