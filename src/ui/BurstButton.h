#pragma once
// A button that can pop (scale out and back) and burst into particles
// around its centre.  The pop is an animation on the button's layer under
// "pop"; the burst is an emitter layer named "burst" on the button's layer
// with one particle layer per ray, both gone when the clock passes their end.

#include <memory>

#include "kit/ui/Button.h"
#include "kit/ui/Image.h"

namespace client {

class BurstButton : public kit::Button {
public:
    static constexpr int kRays = 8;
    static constexpr double kBurstDuration = 0.5;
    static constexpr double kBurstRadius = 18;

    BurstButton() = default;
    explicit BurstButton(const kit::Rect& frame) : kit::Button(frame) {}
    std::string_view className() const override { return "BurstButton"; }

    kit::ImagePtr particleImage;
    double particleScale = 1;
    double particleScaleRange = 0;

    // Scale out and back over `duration` seconds.
    void pop(double duration);
    // Particles fly out from the centre; a new burst replaces one still showing.
    void burst();
    // The burst showing, or nullptr.
    std::shared_ptr<kit::Layer> burstLayer() const { return burst_; }

private:
    void clearBurst(const std::shared_ptr<kit::Layer>& emitter);
    std::shared_ptr<kit::Layer> burst_;
};

}  // namespace client
