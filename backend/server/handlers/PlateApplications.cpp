// Applications for a board's manager roles (community function 24, op_type
// 12): {"role" 1 head or 2 deputy, "tag_id", "content" (escaped text)}.
// Kept for the run in the store under "plate_applications": {"<uid>":
// {"<board>-<role>": the text}}.  Anyone but an account, an unknown role, a
// board the store does not know, a blank text or one of more than 150 units
// is refused, and so is a second application for the
// same role of the same board; refusals carry a "result"."status" of 0, as
// the real service answers them.

#include <string>

#include "backend/server/Registry.h"
#include "backend/server/handlers/AccountTable.h"
#include "backend/server/handlers/Boards.h"

namespace backend {
namespace {

// The client cuts the text at 150 characters.
constexpr std::size_t kLongestApplication = 150;

kit::Value applicationRefused(const std::string& why) {
    return kit::Value{{"result", kit::Value{{"status", 0}, {"reason", why}}}, {"status", 0}, {"message", why}};
}

kit::Value applyForRole(ServiceCall& call) {
    const kit::Value& data = call.request.data;
    const std::string uid = AccountTable::signedInUid(call.request);
    if (uid.empty() || AccountTable::user(call.store, uid).isNull()) return applicationRefused("请先登录");
    const std::int64_t role = data["role"].integerValue();
    const std::int64_t board = data["tag_id"].integerValue();
    if (role != 1 && role != 2) return applicationRefused("申请的职位不存在");
    if (board <= 0 || !Boards::board(call.store, board)) return applicationRefused("专区不存在");
    // Held to the text rule by the server (applicationTexts), never blank.
    const std::string text = data["content"].stringValue();

    kit::Value& all = call.store.at("plate_applications");
    if (!all.isDict()) all = kit::Value::dict();
    if (!all[uid].isDict()) all[uid] = kit::Value::dict();
    const std::string key = std::to_string(board) + "-" + std::to_string(role);
    if (all[uid].has(key)) return applicationRefused("您已申请过该职位，请耐心等待审核");
    all[uid][key] = text;
    return kit::Value{{"result", kit::Value{{"status", 1}, {"reason", ""}}}, {"status", 1}, {"message", "申请已提交"}};
}

const TextRules applicationTexts{{{"content", "内容", kit::WrittenText::Lines::Many, kLongestApplication,
                                    TextField::Written::Escaped, "内容不能超过150字", {}, TextField::Blank::Refused,
                                    "内容不能为空"}},
                                  applicationRefused};
const HandlerRegistration plateApplications("QA_platform", 24, 12, applicationTexts, applyForRole);

}  // namespace
}  // namespace backend
