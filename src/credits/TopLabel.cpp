/*
 * Measures the text with a throwaway label and places the resulting rectangle at the top, middle
 * or bottom of the bounds, as verticalAlignment_ says.
 */
#include "src/credits/TopLabel.h"

#include <algorithm>

namespace client {

TopLabel::TopLabel(const kit::Rect& frame) : kit::Label(frame) {}

// Every frame is drawn afresh, so the new alignment shows on the next one.
void TopLabel::setVerticalAlignment(int alignment) { verticalAlignment_ = alignment; }

kit::Rect TopLabel::textRectForBounds(const kit::Rect& bounds, int lines) const {
    kit::Label probe;
    probe.font = font;
    probe.numberOfLines = lines;
    if (hasAttributedText()) probe.setAttributedText(attributedText());
    else probe.setText(text());
    // Capped so that text taller than the label does not start above it.
    const double height = std::min(bounds.height, probe.sizeThatFits({bounds.width, bounds.height}).height);
    kit::Rect rect{bounds.x, 0, bounds.width, height};
    // With 60 of height and 20 of text, y moves down by 0, 20 or 40; a value outside the enum is
    // treated as Middle.
    switch (verticalAlignment_) {
        case Top: rect.y = bounds.y; break;
        case Bottom: rect.y = bounds.y + bounds.height - height; break;
        default: rect.y = bounds.y + (bounds.height - height) / 2; break;
    }
    return rect;
}

}  // namespace client
