#pragma once
// One sparkle: an emitter layer whose two cells shed a few small stars.
// Its emitter sits at the centre of the bounds it was made with, so one made
// without a size emits from its own origin; `frame` is where its stars show.

#include <memory>

#include "kit/foundation/RunLoop.h"
#include "kit/ui/Geometry.h"
#include "kit/ui/Layer.h"
#include "kit/ui/View.h"

namespace client {

class TwinkleLayer : public kit::Layer {
public:
    static constexpr double kFadeDuration = 0.4;
    // 0.4 s there, 0.4 s back, twice.
    static constexpr double kLifetime = 1.6;

    // Made with bounds (empty by default).
    explicit TwinkleLayer(kit::Size bounds = {});
    ~TwinkleLayer();
    TwinkleLayer(const TwinkleLayer&) = delete;
    TwinkleLayer& operator=(const TwinkleLayer&) = delete;

    // Where the layer sits in its superlayer; moves `frame` with it.
    void setPosition(kit::Point p);
    kit::Point position() const { return position_; }
    double opacity() const;
    void setOpacity(double o);

    // The three animations of one sparkle.
    void addPositionAnimation();
    void addRotationAnimation();
    // The fade, after `delay` seconds; its end takes the layer out of `host`'s layer.
    void addFadeInOutAnimation(double delay, const std::shared_ptr<kit::View>& host);

    // A random offset within ±range on each axis, in steps of range / 500.
    static kit::Point cc_arc4randomValue(double range);

private:
    kit::Point position_;
    kit::Point emitterPosition_;
    kit::TimerId fadeStart_ = 0;
};

// Plays a shower of 5 to 14 sparkles over the view.
void twinkle(const std::shared_ptr<kit::View>& view);

}  // namespace client
