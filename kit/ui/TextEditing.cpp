#include "kit/ui/TextEditing.h"

#include "kit/foundation/Text.h"

namespace kit {

namespace {

// The code point at u[i], and its units.
char32_t textEditingCodePoint(std::u16string_view u, std::size_t i, std::size_t& units) {
    const char16_t c = u[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < u.size() && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF) {
        units = 2;
        return 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(u[i + 1]) - 0xDC00);
    }
    units = 1;
    return c;
}

// What belongs to the character before it: variation selectors, keycaps,
// skin tones, combining accents, a zero-width joiner.
bool textEditingExtends(char32_t c) {
    return (c >= 0xFE00 && c <= 0xFE0F) || c == 0x20E3 || (c >= 0x1F3FB && c <= 0x1F3FF) ||
           (c >= 0x0300 && c <= 0x036F) || c == 0x200D;
}

}  // namespace

std::vector<std::size_t> TextEditing::characterEnds(std::u16string_view u) {
    std::vector<std::size_t> ends;
    bool joined = false;      // the code point before was a zero-width joiner
    bool loneFlag = false;    // the character before is one flag letter
    bool carriage = false;    // the character before is "\r"
    for (std::size_t i = 0; i < u.size();) {
        std::size_t units = 1;
        const char32_t c = textEditingCodePoint(u, i, units);
        const bool flag = isFlagLetter(c);
        const bool lineEnd = c == '\n' && carriage;
        if (!ends.empty() && (textEditingExtends(c) || joined || lineEnd || (flag && loneFlag))) {
            ends.back() += units;
            loneFlag = false;
        } else {
            ends.push_back((ends.empty() ? 0 : ends.back()) + units);
            loneFlag = flag;
        }
        joined = c == 0x200D;
        carriage = c == '\r';
        i += units;
    }
    return ends;
}

std::vector<std::string> TextEditing::characters(std::string_view text) {
    const std::u16string u = text::toUtf16(text);
    std::vector<std::string> out;
    std::size_t from = 0;
    for (std::size_t end : characterEnds(u)) {
        out.push_back(text::fromUtf16(std::u16string_view(u).substr(from, end - from)));
        from = end;
    }
    return out;
}

TextRange TextEditing::lastCharacterRange(std::string_view text) {
    const std::vector<std::size_t> ends = characterEnds(text::toUtf16(text));
    if (ends.empty()) return {0, 0};
    const std::size_t from = ends.size() > 1 ? ends[ends.size() - 2] : 0;
    return {from, ends.back() - from};
}

TextRange TextEditing::firstCharacterRange(std::string_view text) {
    const std::vector<std::size_t> ends = characterEnds(text::toUtf16(text));
    return {0, ends.empty() ? 0 : ends.front()};
}

}  // namespace kit
