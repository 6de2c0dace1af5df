#pragma once
// The one rule by which text is measured.  Widths depend only on each
// character's class and the font size, so layouts are the same everywhere:
//
//   CJK ideographs, kana, hangul, full-width forms and emoji   1.0 x size
//   ASCII letters and digits                                   0.55 x size
//   ASCII space (and no-break space)                           0.3 x size
//   other ASCII punctuation                                    0.4 x size
//   tab                                                        1.2 x size
//   combining marks, joiners, variation selectors, controls    0
//   anything else                                              0.6 x size
//
// A line is ceil(size * 1.2) high (the largest font on the line decides).
// Word wrapping breaks after spaces and on either side of a wide character,
// and splits a word that is longer than a whole line; character wrapping
// breaks anywhere.  "\n" always ends a line.

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "kit/ui/AttributedString.h"
#include "kit/ui/Font.h"
#include "kit/ui/Geometry.h"

namespace kit {

class TextMetrics {
public:
    enum class Wrap { Word, Character };

    struct Line {
        std::string text;   // without the "\n" that ended it
        double width = 0;
        double height = 0;
    };
    struct Layout {
        std::vector<Line> lines;
        Size size;              // widest line, and the lines' heights with spacing
        bool truncated = false; // lines were left out by maxLines
    };

    static constexpr double unlimited = std::numeric_limits<double>::infinity();

    static double characterWidth(char32_t c, double fontSize);
    static double lineHeight(double fontSize);
    // Width of the widest line when nothing wraps.
    static double width(std::string_view text, const Font& font);

    // maxWidth <= 0 means unlimited; maxLines 0 means no limit.
    static Layout layout(std::string_view text, const Font& font, double maxWidth, Wrap wrap = Wrap::Word,
                         int maxLines = 0, double lineSpacing = 0);
    // Runs without a font use baseFont.
    static Layout layout(const AttributedString& text, const Font& baseFont, double maxWidth,
                         Wrap wrap = Wrap::Word, int maxLines = 0);

    // The size text needs within a width (and a height: lines that do not fit
    // are left out).  Fractions are kept; callers round up as they need.
    static Size boundingSize(std::string_view text, const Font& font, Size limit, Wrap wrap = Wrap::Word,
                             double lineSpacing = 0);
    static Size boundingSize(const AttributedString& text, const Font& baseFont, Size limit,
                             Wrap wrap = Wrap::Word);
};

}  // namespace kit
