#include "kit/ui/TextEditing.h"

#include <algorithm>

#include "kit/foundation/Text.h"

namespace kit {

TextRange TextEditing::clamp(std::string_view text, TextRange range) {
    // Walked over the UTF-8 text: a long text is not copied out as UTF-16 for each key.
    std::size_t n = text::utf16Length(text);
    std::size_t from = std::min(range.location, n);
    std::size_t to = std::min(range.location + std::min(range.length, n), n);
    to = std::max(from, to);
    if (from > 0 && text::splitsPair(text, from)) --from;
    if (to > 0 && to < n && text::splitsPair(text, to)) ++to;
    return {from, to - from};
}

std::string TextEditing::replace(std::string_view text, TextRange range, std::string_view replacement) {
    TextRange r = clamp(text, range);
    std::size_t total = text::utf16Length(text);
    return text::utf16Prefix(text, r.location) + std::string(replacement) +
           text::utf16Substring(text, r.end(), total - r.end());
}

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

TextRange TextEditing::deletionRange(std::string_view text, TextRange selection) {
    if (selection.length > 0 || selection.location == 0) return selection;
    return lastCharacterRange(text::utf16Prefix(text, selection.location));
}

void TextEditing::setMarked(std::string& text, std::optional<TextRange>& marked, TextRange& selection,
                            std::string_view input) {
    const TextRange r = clamp(text, marked.value_or(selection));
    text = replace(text, r, input);
    const std::size_t length = text::utf16Length(input);
    marked = length ? std::optional<TextRange>(TextRange{r.location, length}) : std::nullopt;
    selection = {r.location + length, 0};
}

void TextEditing::dropMarked(std::string& text, TextRange marked, TextRange& selection) {
    text = replace(text, marked, "");
    selection = {marked.location, 0};
}

}  // namespace kit
