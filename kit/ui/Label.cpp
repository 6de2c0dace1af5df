#include "kit/ui/Label.h"

#include <algorithm>
#include <cmath>

#include "kit/ui/PangoText.h"

namespace kit {

Label::Label() { userInteractionEnabled = false; }

Label::Label(const Rect& frame) : View(frame) { userInteractionEnabled = false; }

Label::Label(std::string text) : Label() { text_ = std::move(text); }

void Label::setText(std::string text) {
    text_ = std::move(text);
    attributed_ = {};
    highlights_.clear();
    setNeedsLayout();
}

void Label::setAttributedText(AttributedString text) {
    attributed_ = std::move(text);
    text_ = attributed_.string();
    highlights_.clear();
    setNeedsLayout();
}

TextMetrics::Layout Label::layoutFor(double width) const { return layoutFor(width, font); }

TextMetrics::Layout Label::layoutFor(double width, const Font& face) const {
    int maxLines = numberOfLines < 0 ? 0 : numberOfLines;
    if (numberOfLines == 1) width = TextMetrics::unlimited;
    if (hasAttributedText()) return TextMetrics::layout(attributed_, face, width, wrapFor(lineBreakMode), maxLines);
    return TextMetrics::layout(text_, face, width, wrapFor(lineBreakMode), maxLines);
}

Font Label::fittedFont() const {
    if (!adjustsFontSizeToFitWidth || numberOfLines != 1 || text_.empty() || bounds().width <= 0) return font;
    const double wide = layoutFor(TextMetrics::unlimited).size.width;
    if (wide <= bounds().width) return font;
    // Smaller by as much as the width needs, down to the smallest scale allowed.
    const double least = minimumScaleFactor > 0 ? std::min(1.0, minimumScaleFactor) : 0.1;
    const double scale = std::max(least, bounds().width / wide);
    // Measured again: glyph widths do not scale exactly with the size.
    Font face = font.withSize(std::floor(font.size * scale * 2) / 2);
    while (face.size > font.size * least + 0.25 && layoutFor(TextMetrics::unlimited, face).size.width > bounds().width)
        face = face.withSize(face.size - 0.5);
    return face;
}

Size Label::sizeThatFits(Size size) const {
    double width = size.width > 0 ? size.width : preferredMaxLayoutWidth;
    Size s = layoutFor(width > 0 ? width : TextMetrics::unlimited).size;
    return {std::ceil(s.width - 1e-9), std::ceil(s.height - 1e-9)};
}

TextMetrics::Layout Label::textLayout() const { return layoutFor(bounds().width, fittedFont()); }

bool Label::isTruncated() const {
    if (text_.empty()) return false;
    // Laid out as the painter lays it out: every line at the text box's width,
    // then as many as the line limit and the box's height show (always one).
    const Rect box = textRectForBounds(bounds(), numberOfLines);
    if (box.width <= 0) return true;
    pangotext::Settings settings;
    settings.maxWidth = box.width;
    settings.wrap = wrapFor(lineBreakMode);
    const pangotext::AttrListPtr attrs = hasAttributedText() ? pangotext::attributesOf(attributed_) : nullptr;
    const auto all = pangotext::layOutAndKeep(text_, attrs.get(), fittedFont(), settings);
    const double spacing = hasAttributedText() ? attributed_.lineSpacing : 0;
    const std::size_t shown = pangotext::linesShown(all->lines, numberOfLines, box.height, spacing);
    if (shown < all->lines.size()) return true;
    // A word that cannot break runs past the box, which clips it.
    for (std::size_t k = 0; k < shown; ++k) {
        if (all->lines[k].width > box.width + 0.5) return true;
    }
    return false;
}

}  // namespace kit
