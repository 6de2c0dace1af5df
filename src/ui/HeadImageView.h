#pragma once
// The round avatar of board headers and notice rows: a ring picture with a
// round inner picture that owners load into, and an optional green ripple
// that grows around it, 120 steps of 8 ms each.

#include <cstdint>
#include <memory>

#include "kit/foundation/RunLoop.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/View.h"

namespace client {

class HeadImageView : public kit::View {
public:
    static constexpr double kTickSeconds = 0.008;
    static constexpr int kSteps = 120;

    // The frame's width gives the side; whiteBackground as the header wants it.
    HeadImageView(const kit::Rect& frame, bool whiteBackground = true);
    ~HeadImageView() override;
    std::string_view className() const override { return "HeadImageView"; }

    std::shared_ptr<kit::ImageView> outer;
    std::shared_ptr<kit::ImageView> innerImage;
    bool isAnimating = false;

    void startAnimating();
    void stopAnimating();
    // One tick: a step, the ring kept centred, the next tick while animating.
    void setlocalImage();
    void animate();

    double step() const { return t_; }
    double side() const { return height_; }

private:
    double t_ = 0;
    double height_ = 0;
    kit::TimerId tick_ = 0;
};

}  // namespace client
