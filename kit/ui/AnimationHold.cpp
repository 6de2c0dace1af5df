#include "kit/ui/AnimationHold.h"

#include <algorithm>

#include "kit/foundation/Clock.h"
#include "kit/foundation/Environment.h"
#include "kit/ui/View.h"

namespace kit {

namespace {

struct HoldState {
    AnimationHold* capturing = nullptr;
};
HoldState& holdState() { return Environment::current().get<HoldState>(); }

}  // namespace

std::shared_ptr<AnimationHold> AnimationHold::capture(const std::function<void()>& body) {
    auto hold = std::make_shared<AnimationHold>();
    AnimationHold*& current = holdState().capturing;
    AnimationHold* outer = current;
    current = hold.get();
    if (body) body();
    current = outer;
    return hold;
}

AnimationHold* AnimationHold::capturing() { return holdState().capturing; }

void AnimationHold::adopt(double end, std::function<void(bool)> completion) {
    completions_.emplace_back(end, std::move(completion));
}

void AnimationHold::track(const std::shared_ptr<View>& view) {
    for (const auto& v : views_) {
        if (v.lock() == view) return;
    }
    views_.push_back(view);
}

void AnimationHold::setElapsed(double seconds) {
    if (released_) return;
    *time_ = std::max(0.0, seconds);
}

void AnimationHold::letGo() {
    if (std::exchange(released_, true)) return;
    const double now = Clock::now();
    const double at = *time_;
    // Each animation goes on from where it stands, on the clock.
    for (const auto& w : views_) {
        auto v = w.lock();
        if (!v) continue;
        for (auto& a : v->inFlight_) {
            if (a.held != time_) continue;
            a.begin = now - (at - a.begin);
            a.held.reset();
        }
    }
    auto completions = std::move(completions_);
    std::stable_sort(completions.begin(), completions.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [end, completion] : completions) {
        View::animate(std::max(0.0, end - at), 0, AnimationOption::None, nullptr, std::move(completion));
    }
}

void AnimationHold::turnBack() {
    if (std::exchange(released_, true)) return;
    const double back = *time_;
    const double now = Clock::now();
    for (const auto& w : views_) {
        auto v = w.lock();
        if (!v) continue;
        const View::Presentation drawn = v->presentation();
        // The values from before the first held animation of each property.
        View::Presentation start = v->model();
        bool any = false;
        for (auto it = v->inFlight_.rbegin(); it != v->inFlight_.rend(); ++it) {
            if (it->held != time_) continue;
            any = true;
            const View::PropertyAnimation& a = *it;
            if (a.from.center != a.to.center) start.center = a.from.center;
            if (a.from.size != a.to.size) start.size = a.from.size;
            if (a.from.boundsOrigin != a.to.boundsOrigin) start.boundsOrigin = a.from.boundsOrigin;
            if (a.from.transform != a.to.transform) start.transform = a.from.transform;
            if (a.from.alpha != a.to.alpha) start.alpha = a.from.alpha;
            if (a.from.backgroundColor != a.to.backgroundColor) start.backgroundColor = a.from.backgroundColor;
        }
        if (!any) continue;
        std::erase_if(v->inFlight_, [&](const View::PropertyAnimation& a) { return a.held == time_; });
        v->resizeTo(start.size);
        v->center_ = start.center;
        v->boundsOrigin_ = start.boundsOrigin;
        v->transform_ = start.transform;
        v->alpha = start.alpha;
        v->backgroundColor = start.backgroundColor;
        if (back > 0) {
            v->addInFlight({now, back, AnimationOption::CurveLinear, drawn, v->model(), nullptr});
        }
    }
    auto completions = std::move(completions_);
    std::stable_sort(completions.begin(), completions.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [end, completion] : completions) {
        View::animate(back, 0, AnimationOption::None, nullptr, std::move(completion));
    }
}

}  // namespace kit
