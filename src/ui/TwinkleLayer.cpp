/*
 * Plays short-lived sparkles over a view, each one a layer that takes itself out when its fade
 * ends. twinkle() scatters the layers, adds them to the view's layer and starts three animations
 * on each. Position and rotation repeat forever, while the fade starts on a run loop timer and its
 * end triggers the removal. The position must be set before addPositionAnimation(), which builds
 * its key frames around it.
 */
#include "src/ui/TwinkleLayer.h"

#include <algorithm>
#include <cmath>

#include "kit/foundation/Random.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Value.h"
#include "src/ui/LikeArtwork.h"

namespace client {

namespace {

constexpr double kCellScale = 0.65;

kit::Value emitterCell() {
    return kit::Value{{"contents", "us_TwinkleImage_normal"},
                      {"birthRate", 8.0},
                      {"lifetime", 1.25},
                      {"lifetimeRange", 0.0},
                      {"emissionRange", M_PI / 4},
                      {"velocity", 2.0},
                      {"velocityRange", 18.0},
                      {"scale", kCellScale},
                      {"scaleRange", 0.7},
                      {"scaleSpeed", 0.6},
                      {"spin", 0.9},
                      {"spinRange", M_PI},
                      {"color", kit::Color::white().withAlpha(0.3).description()},
                      {"alphaSpeed", -0.8},
                      {"magnificationFilter", "linear"},
                      {"minificationFilter", "trilinear"}};
}

kit::Value pointValue(kit::Point p) { return kit::Value{kit::Array{p.x, p.y}}; }

// A whole number below `limit` (0 when there is none).
double randomBelow(double limit) {
    // The negated test also catches NaN, so a view narrower than one point yields 0.
    if (!(limit >= 1)) return 0;
    // The cap keeps the conversion to 32 bits in range. The fraction is dropped: 100.5 becomes 100
    // and gives 0 to 99.
    return double(kit::random::uniform(std::uint32_t(std::min(limit, 4294967295.0))));
}

// A random phase of the repeating animations: (k + 1) x 0.2 x 0.25 seconds.
double randomPhase() { return (kit::random::uniform(1000) + 1) * 0.2 * 0.25; }

}  // namespace

TwinkleLayer::TwinkleLayer(kit::Size bounds) {
    name = "twinkle";
    kind = "emitter";
    emitterPosition_ = {bounds.width / 2, bounds.height / 2};
    properties = kit::Value{{"emitterPosition", pointValue(emitterPosition_)},
                            {"emitterSize", pointValue({bounds.width, bounds.height})},
                            {"emitterShape", "circle"},
                            {"emitterMode", "surface"},
                            {"renderMode", "unordered"},
                            {"opacity", 1.0},
                            {"emitterCells", kit::Value{kit::Array{emitterCell(), emitterCell()}}}};
    contents = LikeArtwork::twinkle();
    // Works out the first frame, so contents and emitterPosition_ must be set by now.
    setPosition({});
}

TwinkleLayer::~TwinkleLayer() {
    // The pending start captures a bare `this`, so it must not outlive the layer.
    if (fadeStart_) kit::RunLoop::main().cancel(fadeStart_);
}

void TwinkleLayer::setPosition(kit::Point p) {
    position_ = p;
    // A picture 16 wide, also the size assumed without a picture, gives a side of 10.4. The frame
    // is centred on the emitter, so with empty bounds and position 100 it starts at 94.8.
    const double side = (contents ? contents->size().width : 16) * kCellScale;
    frame = {p.x + emitterPosition_.x - side / 2, p.y + emitterPosition_.y - side / 2, side, side};
}

double TwinkleLayer::opacity() const { return properties.get("opacity").doubleValue(); }

void TwinkleLayer::setOpacity(double o) { properties["opacity"] = o; }

kit::Point TwinkleLayer::cc_arc4randomValue(double range) {
    // For a range of 0.25 a draw of 0 gives -0.25, 500 gives 0 and 999 gives 0.2495; the upper end
    // itself is not reached.
    auto one = [range] { return range * (2.0 * kit::random::uniform(1000) / 1000) - range; };
    double x = one();
    return {x, one()};
}

void TwinkleLayer::addPositionAnimation() {
    kit::Array frames;
    for (int i = 0; i < 5; ++i) {
        kit::Point d = cc_arc4randomValue(0.25);
        // Each key frame is offset from the fixed position_, not from the frame before, so the
        // jitter cannot drift away.
        frames.push_back(pointValue({position_.x + d.x, position_.y + d.y}));
    }
    kit::LayerAnimation a;
    a.keyPath = "position";
    a.duration = 0.3;
    a.repeatCount = kit::LayerAnimation::forever;
    a.removedOnCompletion = false;
    a.toValue = kit::Value{std::move(frames)};
    a.description = "key frames from " + std::to_string(randomPhase()) + " s";
    addAnimation("positionAnimation", std::move(a));
}

void TwinkleLayer::addRotationAnimation() {
    kit::LayerAnimation a;
    a.keyPath = "transform";
    a.duration = 0.3;
    a.repeatCount = kit::LayerAnimation::forever;
    a.removedOnCompletion = false;
    // The first and last values are equal, so one repeat runs into the next without a jump.
    a.toValue = kit::Value{kit::Array{-0.104, 0.104, -0.104}};
    a.description = "rotation about z from " + std::to_string(randomPhase()) + " s";
    addAnimation("transformAnimation", std::move(a));
}

void TwinkleLayer::addFadeInOutAnimation(double delay, const std::shared_ptr<kit::View>& host) {
    // A second call replaces a start still waiting, which leaves one timer for the destructor to
    // cancel.
    if (fadeStart_) kit::RunLoop::main().cancel(fadeStart_);
    // A weak reference keeps the waiting timer from holding the host alive.
    std::weak_ptr<kit::View> weakHost = host;
    // The layer cancels this start when it goes away, so `this` stays valid.
    fadeStart_ = kit::RunLoop::main().schedule(std::max(0.0, delay), [this, weakHost] {
        // The timer has fired, so its id is cleared and neither the destructor nor a later call
        // cancels it.
        fadeStart_ = 0;
        kit::LayerAnimation a;
        a.keyPath = "opacity";
        a.duration = kFadeDuration;
        a.autoreverses = true;
        a.repeatCount = 2;
        // Read when the delay is over, so an opacity set in the meantime is the one the fade
        // starts from.
        a.fromValue = opacity();
        a.toValue = 1.0;
        a.description = "ease-in-ease-out, holding its last value";
        a.didStop = [this, weakHost](bool) {
            auto h = weakHost.lock();
            if (!h) return;
            // The host's layer may hold the last reference: let it go last.
            std::shared_ptr<kit::Layer> self;
            // Finds the shared pointer that the host holds for this layer. The removal waits until
            // after the loop, so the list does not change while it is being walked.
            for (const auto& l : h->layer().sublayers()) {
                if (l.get() == this) self = l;
            }
            if (self) h->layer().removeSublayer(self);
        };
        addAnimation("opacityAnimation", std::move(a));
    });
}

void twinkle(const std::shared_ptr<kit::View>& view) {
    if (!view) return;
    // uniform(10) gives 0 to 9, hence 5 to 14 sparkles.
    const int count = int(kit::random::uniform(10)) + 5;
    const kit::Rect b = view->bounds();
    for (int i = 0; i < count; ++i) {
        auto sparkle = std::make_shared<TwinkleLayer>();
        double x = randomBelow(b.width);
        double y = randomBelow(b.height);
        sparkle->setPosition({b.x + x, b.y + y});
        // Must be set before the layer is added: it hides the sparkle until its delayed fade and
        // is the value that fade starts from.
        sparkle->setOpacity(0);
        view->layer().addSublayer(sparkle);
        sparkle->addPositionAnimation();
        sparkle->addRotationAnimation();
        // Starts are 0.15 s apart. The fourteenth begins at 1.95 s and, with a fade of 1.6 s, ends
        // at about 3.55 s.
        sparkle->addFadeInOutAnimation(0.15 * i, view);
    }
}

}  // namespace client
