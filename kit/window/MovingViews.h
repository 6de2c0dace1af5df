#pragma once
// What changes on a screen by itself from one frame to the next while
// nothing else happens: views drawn between values (their animations), with
// everything they carry.  The area a frame paints again is where those were
// drawn at the last frame and where they are drawn now.  Only the views whose
// animations run are looked at (AnimatingViews), not the whole tree.

#include <memory>
#include <vector>

#include "kit/render/ScreenCanvas.h"
#include "kit/ui/Geometry.h"
#include "kit/ui/View.h"

namespace kit::window {

class MovingViews {
public:
    // Looks at the tree as it is drawn now (the clock's time); the area to
    // paint again since the last look, in the root's points (kept until the next look).
    const std::vector<Rect>& update(const View& root);
    // Whether anything was moving at the last look.
    bool moving() const { return moving_; }
    // When the same views moved at the last two looks, each drawn on the
    // same area both times (nothing started or stopped moving): those views
    // with their areas.  Else none.
    const std::vector<render::ScreenCanvas::Slide>& steadySlides() const { return slides_; }

    // Where a view and what it carries are drawn, in the root's points, as
    // it stands in its animations (clipped by the views that clip it).
    static Rect drawnArea(const View& view);
    // The same for what the view draws itself, without its subviews.
    static Rect ownArea(const View& view);

    // A view drawn between values, as drawn now.
    struct Moving {
        const View* view;
        View::Presentation drawn;
    };

private:
    struct Seen {
        std::weak_ptr<const View> view;
        Rect drawn;
    };
    std::vector<Seen> last_;
    // Room kept between looks: a look at rest allocates nothing.
    std::vector<Seen> seen_;
    std::vector<Moving> all_;
    std::vector<Moving> now_;
    std::vector<Rect> area_;
    std::vector<render::ScreenCanvas::Slide> slides_;
    bool moving_ = false;
};

}  // namespace kit::window
