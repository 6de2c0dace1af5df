/*
 * Converts between bytes of the whole text and places on pango's lines. A line knows its start in
 * the whole text while pango counts within its own layout, so both directions translate between
 * the two. lineEnd goes through indexAt, which gives it the same rule at wraps.
 */
#include "kit/ui/CaretPlaces.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kit/ui/PangoText.h"

namespace kit {

namespace {

std::size_t caretLineEnd(const pangotext::Line& line) { return line.start + line.length; }

// Whether line k goes on in the next one with no line break between.
bool caretLineWraps(const CaretPlaces::Lines& lines, std::size_t k) {
    return k + 1 < lines.size() && lines[k + 1].start == caretLineEnd(lines[k]);
}

}  // namespace

double CaretPlaces::xOf(const Lines& lines, std::size_t k, std::size_t index) {
    const pangotext::Line& line = lines.at(k);
    // An index outside the line gives the x of its nearer end.
    index = std::clamp(index, line.start, caretLineEnd(line));
    line.settle();
    int x = 0;
    pango_layout_line_index_to_x(line.line, line.indexInLayout(index), FALSE, &x);
    return double(x) / PANGO_SCALE;
}

std::size_t CaretPlaces::indexAt(const Lines& lines, std::size_t k, double x) {
    const pangotext::Line& line = lines.at(k);
    if (line.length == 0) return line.start;
    line.settle();
    // Keeps the scaled x within int, as lineEnd passes the largest double.
    const double limit = double(std::numeric_limits<int>::max() / 2) / PANGO_SCALE;
    int at = 0;
    int trailing = 0;
    const int units = int(std::lround(std::clamp(x, -limit, limit) * PANGO_SCALE));
    pango_layout_line_x_to_index(line.line, units, &at, &trailing);
    // The trailing edge of what was hit: the characters of its cluster after `at`.
    const char* text = pango_layout_get_text(line.line->layout);
    const int end = int(g_utf8_offset_to_pointer(text + at, trailing) - text);
    const std::size_t leading = line.start + std::size_t(at - line.line->start_index);
    const std::size_t after = line.start + std::size_t(end - line.line->start_index);
    std::size_t index = std::clamp(after, line.start, caretLineEnd(line));
    // On a wrapping line of bytes 10 to 15, a hit on the trailing half of a one-byte last
    // character gives 15, the next line's start, so 14 is taken.
    if (index == caretLineEnd(line) && caretLineWraps(lines, k)) index = std::clamp(leading, line.start, index);
    return index;
}

std::size_t CaretPlaces::lineEnd(const Lines& lines, std::size_t k) {
    return indexAt(lines, k, std::numeric_limits<double>::max());
}

std::optional<std::size_t> CaretPlaces::lineAt(const Lines& lines, double y, double spacing) {
    double top = 0;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        top += lines[k].height + spacing;
        if (y < top) return k;
    }
    return std::nullopt;
}

std::size_t CaretPlaces::lineOf(const Lines& lines, std::size_t index) {
    double top = 0;
    return lines.empty() ? 0 : pangotext::lineHolding(lines, index, 0, top);
}

}  // namespace kit
