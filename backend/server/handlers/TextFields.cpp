/*
 * Normalizes a text in place, then checks the result, and words the refusal that names the field
 * and the character.
 */
#include "backend/server/handlers/TextFields.h"

#include "kit/foundation/DrawnText.h"

namespace backend {

std::optional<std::string> TextFields::keep(std::string& text, Lines lines, std::string_view field) {
    // This must come first, as the check judges the normalized form; the caller's text is changed
    // even when it is then refused.
    text = kit::WrittenText::normalized(text, lines);
    if (auto refused = kit::WrittenText::refused(text, lines)) return refusal(field, *refused);
    return std::nullopt;
}

std::string TextFields::refusal(std::string_view field, std::string_view character) {
    return std::string(field) + "含有不支持的字符（" + std::string(character) + "）";
}

bool TextFields::blank(std::string_view text) { return kit::DrawnText::blank(text); }

}  // namespace backend
