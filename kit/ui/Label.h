#pragma once
// A label: plain or attributed text in a font and colour, on one line or
// several, measured by TextMetrics.

#include <functional>
#include <string>
#include <vector>

#include "kit/ui/AttributedString.h"
#include "kit/ui/Font.h"
#include "kit/ui/TextStyle.h"
#include "kit/ui/View.h"

namespace kit {

class Label;

// Told when a person taps a link of a label's attributed text.
class LabelLinkDelegate {
public:
    virtual ~LabelLinkDelegate() = default;
    // The link's address and its whole range in UTF-16 units.
    virtual void labelDidSelectLink(Label& label, const std::string& link, TextRange range) = 0;
};

class Label : public View {
public:
    Label();
    explicit Label(const Rect& frame);
    explicit Label(std::string text);
    std::string_view className() const override { return "Label"; }

    const std::string& text() const { return text_; }
    // Plain text replaces any attributed text.
    void setText(std::string text);
    // Attributed text also sets the plain text to its characters.
    const AttributedString& attributedText() const { return attributed_; }
    void setAttributedText(AttributedString text);
    bool hasAttributedText() const { return !attributed_.empty(); }

    Font font = Font::system(17);
    Color textColor = Color::black();
    std::optional<Color> highlightedTextColor;
    TextAlignment textAlignment = TextAlignment::Left;
    // 0: as many lines as the text needs.
    int numberOfLines = 1;
    LineBreakMode lineBreakMode = LineBreakMode::ByTruncatingTail;
    bool adjustsFontSizeToFitWidth = false;
    double minimumScaleFactor = 0;
    bool enabled = true;
    bool highlighted = false;
    // The wrapping width sizeThatFits uses when it is given none.
    double preferredMaxLayoutWidth = 0;

    // Single-line labels measure without a width limit; others wrap at the
    // given width (or preferredMaxLayoutWidth), up to numberOfLines lines.
    Size sizeThatFits(Size size) const override;
    // The font the text is drawn in: smaller than `font` where a one-line
    // label adjusts its size to fit its width.
    Font fittedFont() const;
    // The text as laid out in the current bounds.
    TextMetrics::Layout textLayout() const;
    // Whether the text is drawn cut: lines left out, or a line running past
    // the text box.
    bool isTruncated() const;
    // Where the text is drawn within the bounds; the text is centred
    // vertically in it.  Subclasses move it (a label pinned to the top).
    virtual Rect textRectForBounds(const Rect& bounds, int /*lines*/) const { return bounds; }
    std::string visibleText() const override { return text_; }

    // ---- Tappable ranges (only while the label takes touches) ----
    // Links of the attributed text go to the link delegate; a highlight runs
    // its own action and wins over a link.  New text drops the highlights.
    std::weak_ptr<LabelLinkDelegate> linkDelegate;
    void addHighlight(TextRange range, std::function<void()> action);
    std::size_t highlightCount() const { return highlights_.size(); }
    // A person's tap on the character at a UTF-16 offset; false when nothing
    // there answers a tap.
    bool tapCharacter(std::size_t utf16Offset);

private:
    struct Highlight {
        TextRange range;
        std::function<void()> action;
    };
    std::vector<Highlight> highlights_;
    TextMetrics::Layout layoutFor(double width) const;
    TextMetrics::Layout layoutFor(double width, const Font& face) const;
    std::string text_;
    AttributedString attributed_;
};

using LabelPtr = std::shared_ptr<Label>;

}  // namespace kit
