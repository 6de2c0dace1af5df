#pragma once
// Where a caret can stand in text laid out in lines, and which place a
// point of the lines is nearest: a finger's tap, a move up or down, a line's
// start or end.  Places are bytes of the text laid out, between whole
// characters as the layout shapes them.  Only kit's own .cpp files include
// this header (it works on pango's lines).

#include <cstddef>
#include <optional>
#include <vector>

namespace kit {

namespace pangotext {
struct Line;
}

class CaretPlaces {
public:
    using Lines = std::vector<pangotext::Line>;

    // The caret's x before the byte `index` of line `k`, from the line's origin.
    static double xOf(const Lines& lines, std::size_t k, std::size_t index);
    // The place on line `k` nearest `x` (from the line's origin); past the
    // end of a line that wraps, before its last character (its end is the
    // next line's start, where a caret would be drawn).
    static std::size_t indexAt(const Lines& lines, std::size_t k, double x);
    // Where a caret at the end of line `k` stands.
    static std::size_t lineEnd(const Lines& lines, std::size_t k);
    // The line at `y` below the first line's top, lines `spacing` apart: the
    // first one above it, the one whose gap below it holds; none below the last.
    static std::optional<std::size_t> lineAt(const Lines& lines, double y, double spacing);
    // The line the caret before byte `index` stands on (at a wrap, the line after it).
    static std::size_t lineOf(const Lines& lines, std::size_t index);
};

}  // namespace kit
