#pragma once
// How much room text takes: measured with pango, in the fonts and with the
// settings the renderer draws with, so every size that fits is the size
// drawn.  A line is as tall as its font needs (pango's logical height,
// rounded up to a whole point); the tallest font on a line decides.  Word
// wrapping breaks between words and around CJK characters and splits a word
// longer than a whole line; character wrapping breaks anywhere.  "\n"
// always ends a line.

#include <algorithm>
#include <cstddef>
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

    // How many of the laid out lines a box draws: as many as the line limit
    // (0: none) and the box's height allow, and always the first.
    template <class Lines>
    static std::size_t linesShown(const Lines& lines, int limit, double boxHeight, double lineSpacing) {
        const std::size_t most = limit > 0 ? std::min(std::size_t(limit), lines.size()) : lines.size();
        std::size_t shown = 0;
        double used = 0;
        while (shown < most) {
            const double h = lines[shown].height + (shown ? lineSpacing : 0);
            if (shown > 0 && used + h > boxHeight + 0.5) break;
            used += h;
            ++shown;
        }
        return shown;
    }

    // One line of plain text in a regular font of this size.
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

    // Texts measured and drawn are kept laid out (a bounded number):
    // whether drawing this one in a box `width` wide takes a kept layout,
    // and letting them all go.
    static bool keepsLayoutFor(std::string_view text, const Font& font, double width, Wrap wrap = Wrap::Word);
    // How many layouts are kept (measured or drawn).
    static std::size_t keptLayouts();
    // The layouts the long paragraphs laid out lately draw their lines
    // from, added up over those paragraphs.
    static std::size_t paragraphPiecesHeld();
    static void forgetKeptLayouts();
    // Bytes of text laid out afresh on this thread so far (kept layouts reused do not count).
    static std::size_t bytesLaidOut();
};

}  // namespace kit
