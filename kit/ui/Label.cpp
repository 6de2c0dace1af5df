#include "kit/ui/Label.h"

#include <cmath>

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

TextMetrics::Layout Label::layoutFor(double width) const {
    int maxLines = numberOfLines < 0 ? 0 : numberOfLines;
    if (numberOfLines == 1) width = TextMetrics::unlimited;
    if (hasAttributedText()) return TextMetrics::layout(attributed_, font, width, wrapFor(lineBreakMode), maxLines);
    return TextMetrics::layout(text_, font, width, wrapFor(lineBreakMode), maxLines);
}

Size Label::sizeThatFits(Size size) const {
    double width = size.width > 0 ? size.width : preferredMaxLayoutWidth;
    Size s = layoutFor(width > 0 ? width : TextMetrics::unlimited).size;
    return {std::ceil(s.width - 1e-9), std::ceil(s.height - 1e-9)};
}

TextMetrics::Layout Label::textLayout() const { return layoutFor(bounds().width); }

bool Label::isTruncated() const {
    auto full = layoutFor(numberOfLines == 1 ? TextMetrics::unlimited : bounds().width);
    if (full.truncated) return true;
    return full.size.width > bounds().width + 1e-6 || (numberOfLines != 1 && full.size.height > bounds().height + 1e-6);
}

}  // namespace kit
