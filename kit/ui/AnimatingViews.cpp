/*
 * Keeps a list of raw View pointers, while listedIn_ on each view points back to its list. Both
 * sides change together, so a view is in one list at most, and once.
 */
#include "kit/ui/AnimatingViews.h"

#include <algorithm>

#include "kit/foundation/Clock.h"
#include "kit/foundation/Environment.h"
#include "kit/ui/View.h"

namespace kit {

AnimatingViews::~AnimatingViews() {
    // Clears the back pointers, so no view is left pointing to a destroyed list.
    for (View* v : views_) v->listedIn_ = nullptr;
}

AnimatingViews& AnimatingViews::current() { return Environment::current().get<AnimatingViews>(); }

void AnimatingViews::add(View& view) {
    if (view.listedIn_ == this) return;
    if (view.listedIn_) view.listedIn_->remove(view);
    view.listedIn_ = this;
    views_.push_back(&view);
}

void AnimatingViews::remove(View& view) {
    if (view.listedIn_ != this) return;
    view.listedIn_ = nullptr;
    std::erase(views_, &view);
}

bool AnimatingViews::underWay(const View& view) {
    const double now = Clock::now();
    // With ended animations dropped first, one that remains is under way as soon as its begin is
    // reached. A held one counts whatever the clock says.
    view.dropEndedAnimations(now);
    for (const auto& a : view.inFlight_) {
        if (a.held || now >= a.begin) return true;
    }
    bool runs = false;
    view.layer_.eachRunning(now, [&runs](const LayerAnimation& animation, double elapsed) {
        runs = runs || (animation.duration > 0 && elapsed >= 0 && elapsed < animation.totalDuration());
    });
    return runs;
}

std::vector<View*> AnimatingViews::views() {
    std::erase_if(views_, [](View* v) {
        if (v->hasAnimations()) return false;
        v->listedIn_ = nullptr;
        return true;
    });
    return views_;
}

}  // namespace kit
