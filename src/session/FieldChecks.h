#pragma once
// The account screens check their fields in a fixed order and show only the
// first failing check's text, in the progress HUD's error style.  Also the
// length rules the screens share: a password is counted in characters as
// the platform counts them (UTF-16 units), and one that login would refuse
// is refused everywhere a password is set.

#include <optional>
#include <string>

#include "kit/ui/TextRange.h"

namespace client {

class FieldChecks {
public:
    // Login's rule: at least 6 characters, fewer than 24.
    static constexpr std::size_t kPasswordMinimum = 6;
    static constexpr std::size_t kPasswordLimit = 24;

    // Records the text when `fails` and no earlier check failed.
    FieldChecks& check(bool fails, const char* text);
    // Shows the first failure, if any; true when every check passed.
    bool passOrShow() const;
    const std::optional<std::string>& firstFailure() const { return failure_; }

    static std::size_t length(const std::string& text);
    static bool tooShort(const std::string& password) { return length(password) < kPasswordMinimum; }
    // Whether an edit leaving `text` in a field is within `limit` characters.
    static bool fits(const std::string& text, std::size_t limit) { return length(text) <= limit; }
    // The field's text once the UTF-16 range is replaced.
    static std::string afterEdit(const std::string& text, kit::TextRange range, const std::string& replacement);
    // Whether an edit keeps a password field below the limit login sets.
    static bool passwordEditFits(const std::string& text, kit::TextRange range, const std::string& replacement);

    // The nickname checks in their order, on the copy without " ", "\r" and
    // "\n": empty (`emptyText`), the official account's name, the persona's
    // name, blanks only, a name holding either.
    static FieldChecks nickname(const std::string& nickname, const char* emptyText);
    static std::string removeSpaceAndNewline(const std::string& text);
    // Without the white space and line breaks at both ends, as the platform counts them.
    static std::string trimmedOfBlanks(const std::string& text);

private:
    std::optional<std::string> failure_;
};

}  // namespace client
