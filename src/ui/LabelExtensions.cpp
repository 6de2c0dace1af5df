/*
 * Measures label text and pads it with blank lines to push it up or down. Both alignments compare
 * the fitted height with the height of all the label's lines, then add one blank line for each
 * whole line left over.
 */
#include "src/ui/LabelExtensions.h"

#include <cmath>
#include <string>

#include "kit/ui/TextMetrics.h"

namespace client {

namespace {

// The height of the label's text as one line, and of all the label's lines.
double lineHeight(const kit::Label& label) {
    return kit::TextMetrics::layout(label.text(), label.font, 0).size.height;
}
double fullHeight(const kit::Label& label) { return lineHeight(label) * label.numberOfLines; }

// Whole empty lines left under a text of fittedHeight in the label's lines.
int emptyLines(const kit::Label& label, double fittedHeight) {
    const double line = lineHeight(label);
    // Guards the division below.
    if (line <= 0) return 0;
    // With 20-point lines, 3 lines and a fitted height of 20, (60 - 20) / 20 gives 2. When
    // numberOfLines is 0 the result is never positive, so no padding is added.
    return int(std::floor((fullHeight(label) - fittedHeight) / line));
}

}  // namespace

kit::Size boundingRectWithSize(const kit::Label& label, kit::Size size) {
    return kit::TextMetrics::boundingSize(label.text(), label.font, size, kit::wrapFor(label.lineBreakMode));
}

void alignTop(kit::Label& label) {
    const double fitted = label.sizeThatFits({label.frame().width, fullHeight(label)}).height;
    const int n = emptyLines(label, fitted);
    std::string text = label.text();
    for (int i = 0; i < n; ++i) text += "\n ";
    // Without padding the label is not touched at all.
    if (n >= 1) label.setText(std::move(text));
}

void alignBottom(kit::Label& label) {
    const double fitted = kit::TextMetrics::boundingSize(label.text(), label.font,
                                                         {label.frame().width, fullHeight(label)},
                                                         kit::wrapFor(label.lineBreakMode))
                              .height;
    const int n = emptyLines(label, fitted);
    // Built apart from the text, since the blank lines must come before it.
    std::string prefix;
    for (int i = 0; i < n; ++i) prefix += " \n";
    if (n >= 1) label.setText(prefix + label.text());
}

}  // namespace client
