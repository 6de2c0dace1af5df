#pragma once
// A label's text from a small markup: plain text with style spans,
// «<style color=red font=15>text</style>», whose attributes set the span's
// font, bold font, text colour, background colour and underline.  The
// markup is outside text, so reading it never throws and never ends the
// program: what cannot be read is kept as plain text or dropped with a log
// line, and inputs past a size limit are refused whole.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/ui/AttributedString.h"
#include "kit/ui/Color.h"
#include "kit/ui/Font.h"
#include "kit/ui/Label.h"

namespace client {

class StyleMarkup {
public:
    // Longer inputs are refused: a label's markup is a line or a paragraph.
    static constexpr std::size_t kMaxBytes = 64 * 1024;
    // Font sizes outside (0, kMaxFontSize] are ignored.
    static constexpr double kMaxFontSize = 1000;

    // What an attribute name selects (its number is the attribute's kind).
    enum class Kind { None = 0, Font = 1, Color = 2, BoldFont = 3, Underline = 4, BackgroundColor = 5 };

    struct Attributes {
        std::optional<kit::Font> font;
        std::optional<kit::Color> color;
        std::optional<kit::Color> backgroundColor;
        std::optional<int> underlineStyle;  // 0 (none) to 9

        bool empty() const { return !font && !color && !backgroundColor && !underlineStyle; }
        bool operator==(const Attributes&) const = default;
    };

    // A stretch of the shown text; plain segments carry no attributes.
    struct Segment {
        std::string text;
        std::optional<Attributes> attributes;
        bool operator==(const Segment&) const = default;
    };

    struct Result {
        std::string text;                // the whole shown text
        std::vector<Segment> segments;   // cover `text` end to end, in order
        // The text with each styled segment's attributes over its range.
        kit::AttributedString attributedString() const;
    };

    // Empty or oversized input: nothing.
    static std::optional<Result> parse(std::string_view markup);
    static std::optional<Result> parse(const std::uint8_t* data, std::size_t size);

    // Attribute name (any case) to its kind.
    static Kind judgePropertyType(std::string_view name);
    // A colour value: "0x…" or "#…" hex, or a colour name ("red", "redColor",
    // any case); nothing for anything else.
    static std::optional<kit::Color> parseColor(std::string_view value);
    // "#RGB", "#ARGB", "#RRGGBB" or "#AARRGGBB" ("#" optional).  Any other
    // length gives no colour and logs why.
    static std::optional<kit::Color> colorWithHexString(std::string_view hex);
    // The attribute list of an opening tag with its spaces normalised:
    // single spaces between items, none at the ends or around "=".
    static std::string normaliseAttributes(std::string_view list);
};

// Sets the label's attributed text from the markup; false (the label
// unchanged) for an empty or refused markup.
bool ywn_setAttributedText(kit::Label& label, std::string_view markup);

}  // namespace client
