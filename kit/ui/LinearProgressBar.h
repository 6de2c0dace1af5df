#pragma once
// A linear progress bar: a rounded track and a fill from the left, drawn
// flat or with a soft gradient, optionally with diagonal stripes over the
// fill that move while animated, an outline, an inner shadow and the
// percentage as text.  Every option starts off (a flat, plain bar).
//
// Moving stripes are recorded on the stripes' layer under "stripes" (a
// repeating animation) while the bar is striped and animated, and removed
// when either is turned off.

#include <memory>
#include <string>

#include "kit/ui/Color.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

namespace kit {

class LinearProgressBar : public View {
public:
    static constexpr const char* kStripesKey = "stripes";
    // Seconds for the stripes to move by one stripe.
    static constexpr double kStripePeriod = 0.5;

    explicit LinearProgressBar(const Rect& frame);
    std::string_view className() const override { return "LinearProgressBar"; }

    double progress() const { return progress_; }
    // Clamped to 0..1; anything not a number is 0.
    void setProgress(double p);

    Color progressTintColor = Color::rgb(0, 122, 255);
    Color trackTintColor = Color::gray(0.9);
    Color progressTextColor = Color::black();
    Color outlineColor = Color::gray(0.6);

    bool striped() const { return striped_; }
    void setStriped(bool on);
    bool stripesAnimated() const { return stripesAnimated_; }
    void setStripesAnimated(bool on);
    // false: a light-to-dark gradient over the fill and the track.
    bool flat = true;
    bool showsOutline = false;
    bool showsInnerShadow = false;
    bool showsText = false;

    // "35%": the progress rounded to whole percent.
    std::string progressText() const;
    std::string visibleText() const override { return showsText ? progressText() : std::string(); }

    void layoutSubviews() override;

    // The parts, for the screen tree and pictures.
    const std::shared_ptr<View>& fillView() const { return fill_; }
    const std::shared_ptr<ImageView>& stripesView() const { return stripes_; }

private:
    void updateStripeMotion();
    double progress_ = 0;
    bool striped_ = false;
    bool stripesAnimated_ = false;
    std::shared_ptr<View> fill_;
    std::shared_ptr<ImageView> stripes_;
    std::shared_ptr<ImageView> gloss_;
    std::shared_ptr<ImageView> shadow_;
    std::shared_ptr<Label> text_;
};

}  // namespace kit
