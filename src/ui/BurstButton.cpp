/*
 * Runs the pop and the particle burst as layer animations. A burst puts its rays and an emitter
 * layer on the button's layer, and the emitter's own animation times their removal. burst_ names
 * the current emitter, and both a new burst and the end of the old one go through clearBurst.
 */
#include "src/ui/BurstButton.h"

#include <cmath>

#include "kit/foundation/Value.h"

namespace client {

void BurstButton::pop(double duration) {
    kit::LayerAnimation a;
    a.keyPath = "transform.scale";
    a.duration = duration;
    a.fromValue = 1.0;
    a.toValue = 1.3;
    a.autoreverses = false;
    a.description = "pop 1 → 1.3 → 1";
    layer().addAnimation("pop", std::move(a));
}

void BurstButton::clearBurst(const std::shared_ptr<kit::Layer>& emitter) {
    if (!emitter) return;
    // burst() adds each ray to the button's layer too, so removing the emitter alone would leave
    // them showing.
    for (const auto& p : emitter->sublayers()) layer().removeSublayer(p);
    layer().removeSublayer(emitter);
    // Comes last because burst() passes burst_ itself by reference, and resetting it earlier would
    // empty the emitter in use. The test keeps an older burst's end from forgetting a newer one.
    if (burst_ == emitter) burst_.reset();
}

void BurstButton::burst() {
    clearBurst(burst_);
    const kit::Rect b = bounds();
    const kit::Point c{b.x + b.width / 2, b.y + b.height / 2};
    auto emitter = std::make_shared<kit::Layer>();
    emitter->name = "burst";
    emitter->kind = "emitter";
    emitter->frame = {c.x, c.y, 0, 0};
    emitter->properties = kit::Value{{"scale", particleScale}, {"scaleRange", particleScaleRange},
                                     {"image", particleImage ? particleImage->name() : std::string()}};
    // The rays sit where the particles are half-way through their flight.
    const double side = particleImage ? particleImage->size().width * particleScale : 4;
    for (int i = 0; i < kRays; ++i) {
        // Eight rays lie 45 degrees apart: ray 0 is centred 18 to the right of the centre, ray 2
        // at 90 degrees 18 along y.
        double angle = 2 * M_PI * i / kRays;
        auto p = std::make_shared<kit::Layer>();
        p->name = "particle";
        p->contents = particleImage;
        p->frame = {c.x + std::cos(angle) * kBurstRadius - side / 2, c.y + std::sin(angle) * kBurstRadius - side / 2,
                    side, side};
        layer().addSublayer(p);
        emitter->addSublayer(p);
    }
    layer().addSublayer(emitter);
    burst_ = emitter;

    kit::LayerAnimation life;
    life.keyPath = "emitterCells.birthRate";
    life.duration = kBurstDuration;
    life.description = "burst";
    // Weak, since the emitter holds the animation and a strong capture would make it keep itself
    // alive.
    std::weak_ptr<kit::Layer> weak = emitter;
    // The burst may outlive a button that is held elsewhere; then it ends unseen.
    std::weak_ptr<kit::View> self = weak_from_this();
    // Tells a button that has died from one never owned by a shared_ptr, whose weak pointer is
    // empty from the start.
    const bool shared = !self.expired();
    life.didStop = [this, weak, self, shared](bool) {
        std::shared_ptr<kit::View> keep = self.lock();
        if (shared && !keep) return;
        // Held until the end of this call: the burst ends its own life here.
        if (auto e = weak.lock()) clearBurst(e);
    };
    emitter->addAnimation("burst", std::move(life));
}

}  // namespace client
