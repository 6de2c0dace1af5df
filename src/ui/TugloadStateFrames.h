#pragma once
// Frame pictures per refresh state, shared by the frame headers and footers:
// while idle the frame follows the pulled distance; armed or refreshing the
// state's frames loop.

#include <map>
#include <vector>

#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"

namespace client {

class TugloadStateFrames {
public:
    // No images are ignored; false then.
    bool set(const std::vector<kit::ImagePtr>& images, double duration, int state);
    // The idle frame for a pulled fraction (0 to 1) of the component's height.
    void follow(kit::ImageView& view, int idleState, double percent) const;
    // The state's frames: one picture stands, several loop.
    void show(kit::ImageView& view, int state) const;

private:
    std::map<int, std::vector<kit::ImagePtr>> images_;
    std::map<int, double> durations_;
};

}  // namespace client
