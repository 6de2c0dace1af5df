#include "kit/ui/EditableText.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "kit/foundation/Text.h"
#include "kit/ui/TextEditing.h"

namespace kit {

namespace {

// Code points looked at before the caret for the character a delete key
// removes: far more than any emoji sequence joins.
constexpr int kDeletionWindow = 32;

// Flag letters pair from the start of their run: a window that begins
// inside a run cannot tell the pairs.
bool editableTextStartsWithFlag(std::string_view window) {
    if (window.size() < 4 || static_cast<unsigned char>(window[0]) != 0xF0) return false;
    const std::vector<char32_t> first = text::codePoints(window.substr(0, 4));
    return !first.empty() && TextEditing::isFlagLetter(first.front());
}

}  // namespace

void EditableText::assign(std::string text) {
    text_ = std::move(text);
    units_ = text::utf16Length(text_);
    wellFormed_ = text::isWellFormedUtf8(text_);
    walked_ += 2 * text_.size();
    last_ = {};
}

EditableText::Place EditableText::stepBack(Place p) const {
    std::size_t b = p.byte - 1;
    while (b > 0 && (static_cast<unsigned char>(text_[b]) & 0xC0) == 0x80) --b;
    const std::size_t units = static_cast<unsigned char>(text_[b]) >= 0xF0 ? 2 : 1;
    walked_ += p.byte - b;
    return {b, p.units - units};
}

EditableText::Place EditableText::stepOn(Place p) const {
    const auto lead = static_cast<unsigned char>(text_[p.byte]);
    const std::size_t bytes = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    walked_ += bytes;
    return {p.byte + bytes, p.units + (bytes == 4 ? 2 : 1)};
}

EditableText::Place EditableText::placeOfByte(std::size_t byte) const {
    byte = std::min(byte, text_.size());
    if (!wellFormed_) {
        walked_ += byte;
        const std::size_t units = text::utf16Length(std::string_view(text_).substr(0, byte));
        return {byte, units};
    }
    // From the nearest of the start, the last place and the end.
    Place p;
    const std::size_t fromLast = last_.byte > byte ? last_.byte - byte : byte - last_.byte;
    if (fromLast <= byte && fromLast <= text_.size() - byte) {
        p = last_;
    } else if (text_.size() - byte < byte) {
        p = {text_.size(), units_};
    }
    while (p.byte > byte) p = stepBack(p);
    while (p.byte < byte) {
        const Place on = stepOn(p);
        if (on.byte > byte) break;
        p = on;
    }
    last_ = p;
    return p;
}

EditableText::Place EditableText::placeOf(std::size_t units) const {
    units = std::min(units, units_);
    Place p;
    if (!wellFormed_) {
        // Bytes that are not UTF-8 are read forwards only, as from the start.
        if (last_.units <= units) p = last_;
    } else {
        // From the nearest of the start, the last place and the end.
        const std::size_t fromLast = last_.units > units ? last_.units - units : units - last_.units;
        if (fromLast <= units && fromLast <= units_ - units) {
            p = last_;
        } else if (units_ - units < units) {
            p = {text_.size(), units_};
        }
        while (p.units > units) p = stepBack(p);
    }
    walked_ += text::advanceUtf16(text_, p.byte, p.units, units);
    last_ = p;
    return p;
}

TextRange EditableText::clamp(TextRange range) const {
    const std::size_t n = units_;
    std::size_t from = std::min(range.location, n);
    std::size_t to = std::min(range.location + std::min(range.length, n), n);
    to = std::max(from, to);
    if (from > 0 && splitsPair(from)) --from;
    if (to > 0 && to < n && splitsPair(to)) ++to;
    return {from, to - from};
}

TextRange EditableText::replace(TextRange range, std::string_view replacement) {
    const TextRange r = clamp(range);
    if (!wellFormed_) {
        // Each stray byte becomes U+FFFD, one UTF-16 unit as it was: the range still holds.
        text_ = text::utf16Substring(text_, 0, SIZE_MAX);
        walked_ += text_.size();
        wellFormed_ = true;
        last_ = {};
    }
    const Place from = placeOf(r.location);
    const Place to = placeOf(r.end());
    text_.replace(from.byte, to.byte - from.byte, replacement);
    const std::size_t added = text::utf16Length(replacement);
    if (text::isWellFormedUtf8(replacement)) {
        units_ = units_ - r.length + added;
        last_ = {from.byte + replacement.size(), r.location + added};
    } else {
        // Stray bytes may join with the bytes around them: counted afresh.
        assign(std::move(text_));
    }
    return r;
}

TextRange EditableText::deletionRange(TextRange selection) const {
    if (selection.length > 0 || selection.location == 0) return selection;
    if (wellFormed_) {
        // The few characters before the caret, unless what is removed reaches
        // their start (where what stands before could join it).
        const Place end = placeOf(selection.location);
        Place from = end;
        for (int k = 0; k < kDeletionWindow && from.byte > 0; ++k) from = stepBack(from);
        const std::string_view window = std::string_view(text_).substr(from.byte, end.byte - from.byte);
        const TextRange r = TextEditing::lastCharacterRange(window);
        if (from.byte == 0 || (r.location >= 2 && !editableTextStartsWithFlag(window))) {
            return {from.units + r.location, r.length};
        }
    }
    walked_ += text_.size();
    return TextEditing::lastCharacterRange(text::utf16Prefix(text_, selection.location));
}

TextRange EditableText::forwardDeletionRange(TextRange selection) const {
    if (selection.length > 0 || selection.location >= units_) {
        return {std::min(selection.location, units_), selection.length};
    }
    if (wellFormed_) {
        // The few characters after the caret, unless what is removed reaches
        // their end (where what stands after could join it).
        const Place from = placeOf(selection.location);
        Place end = from;
        for (int k = 0; k < kDeletionWindow && end.byte < text_.size(); ++k) end = stepOn(end);
        const std::string_view window = std::string_view(text_).substr(from.byte, end.byte - from.byte);
        const TextRange r = TextEditing::firstCharacterRange(window);
        if (end.byte == text_.size() || r.end() + 2 <= end.units - from.units) return {from.units, r.length};
    }
    walked_ += text_.size();
    const std::string after = text::utf16Substring(text_, selection.location, units_ - selection.location);
    return {selection.location, TextEditing::firstCharacterRange(after).length};
}

std::size_t EditableText::stepped(TextRange selection, bool forward) const {
    const TextRange r = clamp(selection);
    if (r.length > 0) return forward ? r.end() : r.location;
    return forward ? forwardDeletionRange(r).end() : deletionRange(r).location;
}

void EditableText::setMarked(std::optional<TextRange>& marked, TextRange& selection, std::string_view input) {
    const TextRange r = replace(marked.value_or(selection), input);
    const std::size_t length = text::utf16Length(input);
    marked = length ? std::optional<TextRange>(TextRange{r.location, length}) : std::nullopt;
    selection = {r.location + length, 0};
}

void EditableText::dropMarked(TextRange marked, TextRange& selection) {
    replace(marked, "");
    selection = {marked.location, 0};
}

}  // namespace kit
