#include "src/session/FieldChecks.h"

#include <algorithm>

#include "kit/foundation/Text.h"
#include "kit/ui/ProgressHUD.h"

namespace client {

FieldChecks& FieldChecks::check(bool fails, const char* text) {
    if (!failure_ && fails) failure_ = text;
    return *this;
}

bool FieldChecks::passOrShow() const {
    if (!failure_) return true;
    kit::ProgressHUD::showErrorWithStatus(*failure_);
    return false;
}

std::string FieldChecks::afterEdit(const std::string& text, kit::TextRange range, const std::string& replacement) {
    const std::size_t total = kit::text::utf16Length(text);
    const std::size_t from = std::min(range.location, total);
    const std::size_t to = std::min(range.end(), total);
    return kit::text::utf16Substring(text, 0, from) + replacement + kit::text::utf16Substring(text, to, total - to);
}

bool FieldChecks::passwordEditFits(const std::string& text, kit::TextRange range, const std::string& replacement) {
    return length(afterEdit(text, range, replacement)) < kPasswordLimit;
}

void FieldChecks::showRefusal(const kit::Value& reply) {
    if (reply.get("result").get("status").intValue() != 1) return;
    const kit::Value& message = reply["message"];
    const std::string text = message.isString() ? message.stringValue() : std::string();
    kit::ProgressHUD::showErrorWithStatus(text.empty() ? "操作失败，请稍后再试" : text);
}

std::size_t FieldChecks::length(const std::string& text) { return kit::text::utf16Length(text); }

}  // namespace client
