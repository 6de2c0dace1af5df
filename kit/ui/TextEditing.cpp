#include "kit/ui/TextEditing.h"

#include <string>

#include "kit/foundation/Text.h"

namespace kit {

TextRange TextEditing::lastCharacterRange(std::string_view text) {
    std::u16string u = text::toUtf16(text);
    if (u.empty()) return {0, 0};
    auto startOf = [&](std::size_t end) {  // start of the code point ending at end
        std::size_t i = end - 1;
        if (i > 0 && u[i] >= 0xDC00 && u[i] <= 0xDFFF && u[i - 1] >= 0xD800 && u[i - 1] <= 0xDBFF) --i;
        return i;
    };
    auto isExtender = [](char16_t c) { return (c >= 0xFE00 && c <= 0xFE0F) || c == 0x20E3; };
    std::size_t end = u.size();
    std::size_t start = startOf(end);
    // Variation selectors and keycaps belong to the character before them.
    auto isModifier = [&](std::size_t i) {  // skin tones U+1F3FB..U+1F3FF
        return i + 1 < u.size() && u[i] == 0xD83C && u[i + 1] >= 0xDFFB && u[i + 1] <= 0xDFFF;
    };
    while (start > 0 && (isExtender(u[start]) || isModifier(start))) start = startOf(start);
    // Emoji joined by zero-width joiners delete as one.
    while (start >= 2 && u[start - 1] == 0x200D) start = startOf(start - 1);
    return {start, end - start};
}

}  // namespace kit
