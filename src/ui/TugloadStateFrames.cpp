/*
 * Keeps a picture list and a loop duration per state and applies them to an image view supplied by
 * the caller. A state without pictures leaves the view untouched.
 */
#include "src/ui/TugloadStateFrames.h"

#include <algorithm>
#include <cmath>

namespace client {

bool TugloadStateFrames::set(const std::vector<kit::ImagePtr>& images, double duration, int state) {
    if (images.empty()) return false;
    images_[state] = images;
    durations_[state] = duration;
    return true;
}

void TugloadStateFrames::follow(kit::ImageView& view, int idleState, double percent) const {
    auto it = images_.find(idleState);
    if (it == images_.end() || it->second.empty()) return;
    const auto& frames = it->second;
    view.stopAnimating();
    // With 10 frames, 0.35 gives index 3; 1.0 gives 10, which the next line brings back to 9.
    // Negative fractions give frame 0.
    auto index = std::size_t(std::max(0.0, std::floor(double(frames.size()) * percent)));
    if (index >= frames.size()) index = frames.size() - 1;
    view.image = frames[index];
}

void TugloadStateFrames::show(kit::ImageView& view, int state) const {
    auto it = images_.find(state);
    if (it == images_.end() || it->second.empty()) return;
    view.stopAnimating();
    if (it->second.size() == 1) {
        view.image = it->second.front();
        return;
    }
    view.animationImages = it->second;
    // at() finds an entry because set() fills both maps together.
    view.animationDuration = durations_.at(state);
    view.image = it->second.front();
    view.startAnimating();
}

}  // namespace client
