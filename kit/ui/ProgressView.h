/*
 * Keeps the bar's fraction private behind a limiting setter, while style, colours and images are
 * plain fields that callers change directly.
 */
#pragma once
// A bar showing how far something has got, from 0 to 1.

#include "kit/ui/Image.h"
#include "kit/ui/View.h"

namespace kit {

class ProgressView : public View {
public:
    enum class Style { Default, Bar };

    explicit ProgressView(Style style = Style::Default);
    std::string_view className() const override { return "ProgressView"; }

    Style style;
    double progress() const { return progress_; }
    // Clamped to 0..1.
    void setProgress(double p, bool animated = false);
    Color progressTintColor = Color::rgb(0, 122, 255);
    Color trackTintColor = Color::gray(0.85);
    ImagePtr progressImage;
    ImagePtr trackImage;
    // Takes the whole width offered and ignores the height, as the style alone decides that.
    Size sizeThatFits(Size size) const override { return {size.width, style == Style::Bar ? 2.5 : 2.0}; }

private:
    double progress_ = 0;
};

}  // namespace kit
