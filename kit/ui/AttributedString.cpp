/*
 * Keeps text as a list of runs, each with one set of attributes. Positions are UTF-16 units, so
 * they are found by walking the runs and adding up their lengths. To change a range, runs are
 * first cut at its two ends, then the attributes are merged into the whole runs between them.
 */
#include "kit/ui/AttributedString.h"

#include <algorithm>

#include "kit/foundation/Text.h"

namespace kit {

void TextAttributes::merge(const TextAttributes& o) {
    if (o.font) font = o.font;
    if (o.color) color = o.color;
    if (o.backgroundColor) backgroundColor = o.backgroundColor;
    // Tests whether a value is set, not what it is: an underline of false in o switches off one
    // that was true.
    if (o.underline) underline = o.underline;
    if (o.strikethrough) strikethrough = o.strikethrough;
    if (o.link) link = o.link;
    if (o.kern) kern = o.kern;
    if (o.binding) binding = o.binding;
}

AttributedString::AttributedString(std::string text, TextAttributes attributes) {
    append(std::move(text), std::move(attributes));
}

void AttributedString::append(std::string text, TextAttributes attributes) {
    // Empty runs are never added here, so empty() can look at the run list alone.
    if (text.empty()) return;
    runs_.push_back({std::move(text), std::move(attributes)});
}

void AttributedString::append(const AttributedString& other) {
    for (const auto& r : other.runs_) runs_.push_back(r);
}

void AttributedString::splitAt(std::size_t offset) {
    std::size_t pos = 0;
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        std::size_t len = text::utf16Length(runs_[i].text);
        // An offset on a run's edge or past the end needs no cut. Cutting "hello" at 2 leaves "he"
        // and "llo" with equal attributes.
        if (offset > pos && offset < pos + len) {
            Run tail{text::utf16Substring(runs_[i].text, offset - pos, len - (offset - pos)), runs_[i].attributes};
            runs_[i].text = text::utf16Prefix(runs_[i].text, offset - pos);
            runs_.insert(runs_.begin() + long(i) + 1, std::move(tail));
            return;
        }
        pos += len;
    }
}

void AttributedString::addAttributes(TextRange range, const TextAttributes& attributes) {
    std::size_t total = length();
    // With 5 units of text, a range from 3 to 9 becomes 3 to 5.
    std::size_t from = std::min(range.location, total), to = std::min(range.end(), total);
    if (from >= to) return;
    splitAt(from);
    splitAt(to);
    std::size_t pos = 0;
    for (auto& r : runs_) {
        std::size_t len = text::utf16Length(r.text);
        // After the two cuts no run straddles an end of the range.
        if (pos >= from && pos + len <= to) r.attributes.merge(attributes);
        pos += len;
    }
}

TextAttributes AttributedString::attributesAt(std::size_t offset) const {
    std::size_t pos = 0;
    for (const auto& r : runs_) {
        std::size_t len = text::utf16Length(r.text);
        // An offset on a boundary belongs to the run after it: with "ab" and "cd", 2 gives the
        // attributes of "cd".
        if (offset < pos + len) return r.attributes;
        pos += len;
    }
    return {};
}

std::string AttributedString::string() const {
    std::string s;
    for (const auto& r : runs_) s += r.text;
    return s;
}

std::size_t AttributedString::length() const {
    std::size_t n = 0;
    for (const auto& r : runs_) n += text::utf16Length(r.text);
    return n;
}

}  // namespace kit
