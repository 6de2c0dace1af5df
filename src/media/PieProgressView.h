#pragma once
// A pie-shaped progress mark: a translucent disc whose filled slice grows
// clockwise from twelve o'clock with the progress.  It draws itself into its
// image, so any renderer shows it.

#include "kit/ui/ImageView.h"

namespace client {

class PieProgressView : public kit::ImageView {
public:
    explicit PieProgressView(const kit::Rect& frame);
    std::string_view className() const override { return "PieProgressView"; }

    double progress() const { return progress_; }
    // Clamped to 0...1.
    void setProgress(double progress);

private:
    void redraw();
    double progress_ = 0;
};

}  // namespace client
