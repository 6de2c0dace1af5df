#pragma once
// What the loop's work changed on a screen: at each look, every view drawn
// is summed up (ViewDigest) with the area it draws on; the area to paint
// again is where views whose sum changed were drawn and are drawn now, and
// where views came or went.  A timer that changes nothing paints nothing.
// Views drawn from more than a sum can tell count as changed at every look.

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "kit/ui/Geometry.h"

namespace kit {
class View;
}

namespace kit::window {

class ChangedViews {
public:
    // The areas (root points) drawn differently since the last look; the
    // screen as it stands now is remembered for the next.  The views that
    // are or lie in one of `moving` (views sliding steadily, each drawn
    // whole over its area every frame) are left out: whatever changed in
    // them is drawn by the frame anyway.
    std::vector<Rect> update(const View& root, const std::vector<const View*>& moving = {});
    // Remembers the screen as it stands (after a frame that drew it whole).
    void remember(const View& root);
    // Views looked at by the last look.
    std::size_t viewsSeen() const { return last_.size(); }

private:
    struct Seen {
        std::optional<std::uint64_t> digest;
        Rect area;
    };
    using Looks = std::unordered_map<const View*, Seen>;
    static Looks look(const View& root);
    Looks last_;
};

}  // namespace kit::window
