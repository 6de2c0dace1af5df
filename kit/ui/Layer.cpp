/*
 * Keeps a layer's sublayers in order and its animations by key, and ends each finite animation
 * with a timer on the main run loop. addAnimation sets the timer, beginDrawn restarts it for
 * animations that wait for their first frame, and finish or removeAnimation closes the entry,
 * telling the stop callback true or false.
 */
#include "kit/ui/Layer.h"

#include <algorithm>
#include <cmath>

#include "kit/foundation/Clock.h"
#include "kit/ui/AnimatingViews.h"

namespace kit {

double LayerAnimation::totalDuration() const {
    if (std::isinf(repeatCount)) return forever;
    double once = duration * (autoreverses ? 2 : 1);
    // A repeatCount of 0 still plays once; 0.25 s with autoreverses and a count of 3 gives 0.5 * 3
    // = 1.5 s.
    return once * std::max(1.0, repeatCount);
}

Layer::~Layer() {
    for (auto& [key, r] : animations_) {
        if (r.timer) RunLoop::main().cancel(r.timer);
    }
}

void Layer::addSublayer(std::shared_ptr<Layer> layer) {
    if (!layer || layer.get() == this) return;
    // Taken out first so that it is not listed twice; adding a layer again moves it to the end.
    removeSublayer(layer);
    sublayers_.push_back(std::move(layer));
}

void Layer::removeSublayer(const std::shared_ptr<Layer>& layer) {
    sublayers_.erase(std::remove(sublayers_.begin(), sublayers_.end(), layer), sublayers_.end());
}

void Layer::addAnimation(const std::string& key, LayerAnimation animation) {
    removeAnimation(key);
    double total = animation.totalDuration();
    const bool waits = animation.beginsWhenDrawn;
    Running r{std::move(animation), 0, Clock::now(), waits};
    if (!std::isinf(total)) r.timer = scheduleFinish(key, total);
    animations_[key] = std::move(r);
    if (owner_) AnimatingViews::current().add(*owner_);
}

TimerId Layer::scheduleFinish(const std::string& key, double seconds) {
    // The layer cancels this timer when it goes away, so `this` stays valid.
    return RunLoop::main().schedule(seconds, [this, key] { finish(key); });
}

void Layer::beginDrawn(double now) {
    for (auto& [key, r] : animations_) {
        if (!r.waitsForDraw) continue;
        r.waitsForDraw = false;
        r.begin = now;
        // An endless animation has no timer, so only its begin moves.
        if (!r.timer) continue;
        RunLoop::main().cancel(r.timer);
        r.timer = scheduleFinish(key, r.animation.totalDuration());
    }
}

void Layer::finish(const std::string& key) {
    auto it = animations_.find(key);
    if (it == animations_.end()) return;
    // The timer has fired, so removing a kept animation later must not cancel it; the callback is
    // cleared too, so that removal reports no second stop.
    it->second.timer = 0;
    auto done = std::move(it->second.animation.didStop);
    it->second.animation.didStop = nullptr;
    if (it->second.animation.removedOnCompletion) animations_.erase(it);
    if (done) done(true);
}

void Layer::removeAnimation(const std::string& key) {
    auto it = animations_.find(key);
    if (it == animations_.end()) return;
    if (it->second.timer) RunLoop::main().cancel(it->second.timer);
    // Moved out because the erase destroys the entry, and called last, when the key is already
    // gone.
    auto done = std::move(it->second.animation.didStop);
    animations_.erase(it);
    if (done) done(false);
}

void Layer::removeAllAnimations() {
    // Walks a copy of the keys, as each removal erases from the map.
    for (const auto& key : animationKeys()) removeAnimation(key);
}

std::vector<std::string> Layer::animationKeys() const {
    std::vector<std::string> keys;
    for (const auto& [key, r] : animations_) keys.push_back(key);
    return keys;
}

const LayerAnimation* Layer::animation(const std::string& key) const {
    auto it = animations_.find(key);
    return it == animations_.end() ? nullptr : &it->second.animation;
}

}  // namespace kit
