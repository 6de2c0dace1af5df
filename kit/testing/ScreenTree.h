#pragma once
// The visible screen as indented text, one line per view a person sees:
// class name, what it shows (text, title, placeholder, image name), frame in
// window coordinates and, for controls, their state.  Plain container views
// print no line of their own; their children move up a level.  Overlays
// (alerts, action sheets, toasts) come last, then the HUD.  The text is what
// the demo shell shows, and what tests compare with.

#include <functional>
#include <memory>
#include <string>

namespace kit {
class View;
class Window;
}  // namespace kit

namespace kit::testing {

class ScreenTree {
public:
    static std::string print(const std::shared_ptr<Window>& window);
    // One view's line without indentation or newline ("" for plain containers).
    static std::string describe(const View& view);
    // Whether the tree, as the screen stands, accounts for a view: it looks
    // at it (a line, or a container whose children move up), or leaves it
    // in a layer that a screen above covers.  A picture of the screen shows
    // only views it accounts for.
    static std::function<bool(const View&)> accountsFor(const std::shared_ptr<Window>& window);
};

}  // namespace kit::testing
