/*
 * Runs the contact checks one after another and returns at the first failure, so the user sees one
 * message at a time, name before phone.
 */
#include "src/compare/ContactCheck.h"

#include "kit/foundation/Regex.h"
#include "src/session/FieldChecks.h"

namespace client {
namespace {

// True for an empty text as well, so a missing name and one of spaces get the same message.
bool blank(const std::string& text) {
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> ContactCheck::firstFailure(const std::string& name, const std::string& phone) {
    if (blank(name)) return "请输入您的姓名";
    if (FieldChecks::length(name) > kNameLimit) return "您输入的姓名太长啦";
    if (phone.empty()) return "请输入您的联系方式";
    if (!isMobile(phone)) return "手机号格式错误";
    return std::nullopt;
}

bool ContactCheck::isMobile(const std::string& phone) { return kit::regex::matchesWhole(R"(^1[3-9]\d{9}$)", phone); }

}  // namespace client
