#pragma once
// A page's markup made safe to parse and lay out, in one pass over its
// bytes before any parser sees them.  The parser's work grows with each
// element times its depth (and with the square of the depth for a run of
// nested elements), so both are bounded here: a start tag nested deeper
// than kMaxDepth is left out (its text is kept), and once the elements the
// page would make, weighted by their depth, pass kMaxCost, the rest of the
// page is left out.  Text elements count too: every word and every
// white-space character becomes one, and a run of wide characters is one
// that counts a sixteenth more for each character after its first (it is
// laid out in a piece a line).
//
// The nesting is followed as HTML parsers do for well-formed pages and the
// usual omitted end tags (p, li, dd, dt, td, th, tr, option); where a page
// is stranger the estimate errs deep, so the parser's tree stays within the
// limit (give or take the few elements a parser adds on its own).

#include <cstddef>
#include <string>
#include <string_view>

namespace kit {

class HtmlBounds {
public:
    static constexpr int kMaxDepth = 64;
    // In elements of a shallow page; an element at depth d costs 1 + d / 16.
    static constexpr double kMaxCost = 100000;

    struct Result {
        std::string html;
        std::size_t flattened = 0;  // start tags past the depth limit
        bool cut = false;           // the end of the page was left out
        std::size_t elements = 0;   // elements the page makes, as estimated
        double cost = 0;
    };

    // Characters a line may break between, as between words (CJK and the like).
    static bool isWide(char32_t c);
    // Whether an element's content is text up to its own end tag (script, style, title...).
    static bool readsRawText(std::string_view tag);

    // What becomes of the code between a script's tags: kept for a page's
    // tree, left out for its layout (the tags stay), which it would only
    // slow down, whatever its size.
    enum class Scripts { Kept, LeftOut };

    // html must be well-formed UTF-8.
    static Result apply(std::string_view html, Scripts scripts = Scripts::Kept);
};

}  // namespace kit
