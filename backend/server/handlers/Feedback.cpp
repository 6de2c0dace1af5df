// Feedback (report service, function 4, op_type 2): kept for the run in the
// store under "feedback_received", oldest first, each {"uid" ("" for a
// visitor), "type", "email", "content" (percent escapes decoded)}.  The type
// must be one of the types the list (op_type 1, its fixture) offers, the
// text at most 150 units and the address one line, neither blank; anything
// else is refused with status 0.  Visitors may send feedback too.

#include <string>

#include "backend/server/Registry.h"
#include "backend/server/handlers/AccountTable.h"

namespace backend {
namespace {

constexpr const char* kFeedbackService = "vantrel_report";
constexpr std::size_t kMostKept = 1000;
// The client cuts its text at 150 units; an address is at most 254 characters.
constexpr std::size_t kLongestContent = 150;
constexpr std::size_t kLongestEmail = 254;

bool knownType(ServiceCall& call, const kit::Value& type) {
    if (!type.isInt()) return false;
    auto list = call.store.fixture(kFeedbackService, 4, 1);
    if (!list) return false;
    for (const kit::Value& t : (*list)["feedbackTypes"].arr()) {
        if (t["id"].isInt() && t["id"].integerValue() == type.integerValue()) return true;
    }
    return false;
}

kit::Value feedback(ServiceCall& call) {
    const kit::Value& info = call.request.data["feedback_info"];
    if (!info.isDict() || !knownType(call, info["type"])) return AccountTable::reply(0, "反馈类型错误");
    // Both held to the text rule by the server (feedbackTexts), neither blank.
    const std::string email = info["email"].stringValue();
    const std::string content = info["content"].stringValue();
    kit::Value& received = call.store.at("feedback_received", [] { return kit::Value::array(); });
    if (!received.isArray()) received = kit::Value::array();
    if (received.size() >= kMostKept) return AccountTable::reply(0, "反馈过多，请稍后再试");
    // Visitors send a placeholder id; only a known user is kept as the sender.
    std::string uid = AccountTable::requestUid(call.request);
    if (AccountTable::user(call.store, uid).isNull()) uid.clear();
    received.push(kit::Value{{"uid", uid},
                             {"type", info["type"].integerValue()},
                             {"email", email},
                             {"content", content}});
    return AccountTable::reply(1, "感谢您的反馈");
}

const TextRules feedbackTexts{{
    {"feedback_info.email", "邮箱", kit::WrittenText::Lines::One, kLongestEmail},
    {"feedback_info.content", "反馈内容", kit::WrittenText::Lines::Many, kLongestContent, TextField::Written::Escaped,
     "反馈内容不能超过150字", {}, TextField::Blank::Refused, "反馈内容不能为空"},
}};
const HandlerRegistration feedbackHandler(kFeedbackService, 4, 2, feedbackTexts, feedback);

}  // namespace
}  // namespace backend
