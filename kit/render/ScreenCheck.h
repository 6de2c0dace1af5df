#pragma once
// Looks at a drawn screen the way a reviewer would, from the view tree and
// the picture together, and reports what a person could not read or see:
//
//   overlap    two visible texts drawn over each other
//   cut        a text drawn cut ("…" or clipped) because its view is too small
//   contrast   a picture or glyph that stands out from what is around it by
//              less than 3:1
//   covered    a text with an opaque view (a box or a picture) drawn over it
//   empty      a view that shows something but has no width or height
//   offscreen  a view that shows something cut by the screen's edge
//   unlisted   a view drawn that the screen's own account of what it shows
//              (the caller's, e.g. a text tree of it) leaves out
//   unreadable a text with a character no font has (drawn as a box)
//
// A pop-up's layer (a view covering the whole window, dimming what is
// below) may cover the screen under it; the keyboard may cover what it
// rises over.  A text wholly under a panel (a list, a page or a drop-down
// on its own opaque ground) is not on the screen, and rows pass under a bar
// across their list as long as scrolling can bring them out.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/ui/Geometry.h"
#include "kit/ui/Image.h"

namespace kit {
class Window;
class View;
}  // namespace kit

namespace kit::render {

class ScreenCheck {
public:
    struct Finding {
        std::string kind;    // see above
        std::string screen;  // the visible controller's class
        std::string view;    // the view's class and what it shows
        Rect frame;          // in the window
        std::string detail;  // the other view, or the contrast found
        // "kind screen view (frame) detail" on one line.
        std::string line() const;
    };

    // Checks the window as it stands; the picture is drawn here at scale 1.
    // With `listed`, every view drawn on the screen must be one it holds.
    static std::vector<Finding> run(const std::shared_ptr<Window>& window,
                                    const std::function<bool(const View&)>& listed = {});
    // What a finding names its view by: the class and its text or picture.
    static std::string describe(const View& view);
    // The contrast ratio of two colours (1 to 21), by relative luminance.
    static double contrast(const Color& a, const Color& b);
};

}  // namespace kit::render
