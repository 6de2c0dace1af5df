/*
 * Keeps the first failing check of a form and works out a field's text after an edit. Calls to
 * check() chain, and passOrShow() ends the chain by showing the failure kept, if any.
 */
#include "src/session/FieldChecks.h"

#include <algorithm>

#include "kit/foundation/Text.h"
#include "kit/ui/ProgressHUD.h"

namespace client {

namespace {

constexpr const char* kOfficialName = "Torvane";
constexpr const char* kPersonaName = "石伯";

}  // namespace

FieldChecks FieldChecks::nickname(const std::string& nickname, const char* emptyText) {
    const std::string compact = removeSpaceAndNewline(nickname);
    FieldChecks checks;
    // The exact names are tested before the wider find(), so the official name with a space inside
    // gets its own text, and with a digit added it gets the last one.
    checks.check(nickname.empty(), emptyText)
        .check(compact == kOfficialName, "您的昵称不允许与官方账号一致")
        .check(compact == kPersonaName, "您怎么也能叫石伯呢？")
        .check(trimmedOfBlanks(nickname).empty(), "昵称不能为空格")
        .check(compact.find(kOfficialName) != std::string::npos || compact.find(kPersonaName) != std::string::npos,
               "您不能使用此类昵称");
    return checks;
}

std::string FieldChecks::removeSpaceAndNewline(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c != ' ' && c != '\r' && c != '\n') out += c;
    }
    return out;
}

std::string FieldChecks::trimmedOfBlanks(const std::string& text) {
    return kit::text::trimWhiteSpace(text);
}

FieldChecks& FieldChecks::check(bool fails, const char* text) {
    // The caller computes the conditions even after a failure, so each must cope with empty input.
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
    // Both ends are clamped to the text. Replacing 3 units at 2 in "abcdef" with "X" gives "abXf".
    const std::size_t from = std::min(range.location, total);
    const std::size_t to = std::min(range.end(), total);
    return kit::text::utf16Substring(text, 0, from) + replacement + kit::text::utf16Substring(text, to, total - to);
}

bool FieldChecks::passwordEditFits(const std::string& text, kit::TextRange range, const std::string& replacement) {
    // At 23 characters one more is refused, while swapping one for another passes.
    return length(afterEdit(text, range, replacement)) < kPasswordLimit;
}

std::size_t FieldChecks::length(const std::string& text) { return kit::text::utf16Length(text); }

}  // namespace client
