/*
 * Gathers the animations and completions started while a body runs and keeps them on a time of its
 * own, moved by setElapsed, until the hold is released. An animation belongs to the hold when its
 * held pointer equals time_. letGo sends the animations on from where they stand, turnBack runs
 * the views back to their earlier values, and finish ends everything at once. Completions wait in
 * completions_, then in the slots of scheduled_ once they are on the clock.
 */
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

// The hold capturing while it lives (none: animations go on the clock).
class HoldCapturing {
public:
    // Remembers the outer hold and puts it back at the end of the scope, so captures can nest.
    explicit HoldCapturing(AnimationHold* hold) : outer_(holdState().capturing) { holdState().capturing = hold; }
    ~HoldCapturing() { holdState().capturing = outer_; }
    HoldCapturing(const HoldCapturing&) = delete;
    HoldCapturing& operator=(const HoldCapturing&) = delete;

private:
    AnimationHold* outer_;
};

}  // namespace

std::shared_ptr<AnimationHold> AnimationHold::capture(const std::function<void()>& body) {
    auto hold = std::make_shared<AnimationHold>();
    // Recorded in the outer hold, so that finishing the outer one finishes this one too.
    if (AnimationHold* outer = capturing()) outer->inner_.push_back(hold);
    HoldCapturing capturing(hold.get());
    if (body) body();
    return hold;
}

AnimationHold* AnimationHold::capturing() { return holdState().capturing; }

void AnimationHold::adopt(double end, Completion completion) { completions_.emplace_back(end, std::move(completion)); }

void AnimationHold::track(const std::shared_ptr<View>& view) {
    for (const auto& v : views_) {
        if (v.lock() == view) return;
    }
    views_.push_back(view);
}

void AnimationHold::setElapsed(double seconds) {
    // After release the animations no longer follow time_, so later calls change nothing.
    if (released_) return;
    *time_ = std::max(0.0, seconds);
}

void AnimationHold::schedule(const std::function<double(double)>& delay) {
    auto completions = std::exchange(completions_, {});
    // Stable, so completions with the same end keep the order in which they were adopted.
    std::stable_sort(completions.begin(), completions.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // On the clock, not in whatever hold captures now.
    HoldCapturing none(nullptr);
    std::weak_ptr<AnimationHold> weak = weak_from_this();
    for (auto& [end, completion] : completions) {
        // The slot is shared by the timer below and scheduled_. Whichever of the timer and finish
        // comes first empties it, so a completion runs once.
        auto slot = std::make_shared<Completion>(std::move(completion));
        scheduled_.push_back(slot);
        // An animation with no body serves as the timer.
        View::animate(delay(end), 0, AnimationOption::None, nullptr, [weak, slot](bool finished) {
            auto run = std::exchange(*slot, nullptr);
            if (!run) return;
            auto self = weak.lock();
            // With the hold gone there is no inner_ to record new animations in, so the completion
            // runs directly.
            if (!self) return run(finished);
            std::erase(self->scheduled_, slot);
            self->runInside(run, false, {});
        });
    }
}

void AnimationHold::runInside(const Completion& completion, bool now, const std::function<bool()>& over) {
    auto inner = std::make_shared<AnimationHold>();
    inner_.push_back(inner);
    {
        // What the completion starts is captured by the inner hold, so it can be finished at once
        // or let go as a group.
        HoldCapturing capturing(inner.get());
        completion(true);
    }
    // Once over() returns true, a chain of completions that start further animations is no longer
    // finished on the spot; the rest goes on the clock.
    if (now && !(over && over())) {
        inner->finish(over);
    } else {
        inner->letGo();
    }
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
            // Turns a begin in hold time into one on the clock. With begin 0.1, at 0.3 and now 10
            // it becomes 9.8, so 0.2 seconds have still elapsed.
            a.begin = now - (at - a.begin);
            a.held.reset();
        }
    }
    // A completion due at 0.5 in a hold let go at 0.3 runs 0.2 seconds from now.
    schedule([at](double end) { return std::max(0.0, end - at); });
}

void AnimationHold::turnBack() {
    if (std::exchange(released_, true)) return;
    const double back = *time_;
    const double now = Clock::now();
    for (const auto& w : views_) {
        auto v = w.lock();
        if (!v) continue;
        // Read before the held animations are erased, as this is where the way back starts.
        const View::Presentation drawn = v->presentation();
        // The values from before the first held animation of each property.
        View::Presentation start = v->model();
        bool any = false;
        // Walks from newest to oldest, so the oldest start value wins. For alpha going 1 to 0.5,
        // then 0.5 to 0, start.alpha is set to 0.5 and then to 1.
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
            // The way back takes as long as the hold had run. model() now gives the start values
            // set above; with back at 0 the view is simply there already.
            v->addInFlight({now, back, AnimationOption::CurveLinear, drawn, v->model(), nullptr, time_});
        }
    }
    schedule([back](double) { return back; });
}

void AnimationHold::finish(const std::function<bool()>& over) {
    // A flag apart from released_, because a hold already let go or turned back can still be
    // finished.
    if (std::exchange(finished_, true)) return;
    released_ = true;
    // A completion may drop the last outside reference to the hold.
    auto keep = shared_from_this();
    // What ran already started these: they end first.
    for (const auto& inner : std::vector(inner_)) inner->finish(over);
    for (const auto& w : views_) {
        if (auto v = w.lock()) {
            // Tests startedUnder, not held, because letGo clears held and those animations must
            // end too. Erasing them leaves the view at its model values.
            std::erase_if(v->inFlight_, [&](const View::PropertyAnimation& a) { return a.startedUnder == time_; });
        }
    }
    auto held = std::exchange(completions_, {});
    std::stable_sort(held.begin(), held.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Completions are moved out of both lists before the first one runs, so what they do cannot
    // disturb the loops here.
    std::vector<Completion> due;
    for (auto& [end, completion] : held) {
        if (completion) due.push_back(std::move(completion));
    }
    // Put on the clock in the order of their ends.
    for (const auto& slot : std::exchange(scheduled_, {})) {
        if (*slot) due.push_back(std::exchange(*slot, nullptr));
    }
    for (const auto& completion : due) runInside(completion, true, over);
}

}  // namespace kit
