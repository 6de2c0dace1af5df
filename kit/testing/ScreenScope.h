#pragma once
// What part of a window a person sees and can touch.  The window's subviews
// are layers: the root screen, presented screens and overlays (alerts, the
// HUD, toasts).  A screen that covers the window hides the layers below it;
// an interactive overlay that covers the window (an alert's dimming) takes
// every touch.  A view is seen when it and its ancestors are not hidden or
// transparent and some of it lies inside the window and every clipping
// ancestor (scroll views clip).  Touches go by the values set; a look at
// the screen as drawn also sees what an animation is still fading out.
// A view is touched only when it is seen on a layer a touch reaches and no
// animation carries it away from the finger (TapDispatch::carriedAway):
// every way the driver touches a view asks canTouch.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "kit/ui/Geometry.h"

namespace kit {
class View;
class Window;
}  // namespace kit

namespace kit::testing {

class ScreenScope {
public:
    enum class Seen { AsSet, AsDrawn };
    explicit ScreenScope(const std::shared_ptr<Window>& window, Seen seen = Seen::AsSet);

    // Layers a person sees, back to front.
    const std::vector<std::shared_ptr<View>>& content() const { return content_; }
    const std::vector<std::shared_ptr<View>>& overlays() const { return overlays_; }
    // Layers a touch can reach, top-most first.
    std::vector<std::shared_ptr<View>> touchable() const;

    // Visits every view of a layer that is not hidden or transparent,
    // depth-first in subview order, with its visible part in window
    // coordinates (empty when it lies outside the window or its clip).
    using Visitor = std::function<void(View& view, int depth, const Rect& visible)>;
    void walk(const std::shared_ptr<View>& layer, const Visitor& fn) const;

    // The view's visible part in window coordinates, or nullopt when it is
    // not seen (hidden, transparent, outside, or in a covered layer).
    std::optional<Rect> visibleRect(const View& view) const;
    bool canSee(const View& view) const { return visibleRect(view).has_value(); }
    bool canTouch(const View& view) const;

private:
    std::shared_ptr<View> layerOf(const View& view) const;
    static bool contains(const std::vector<std::shared_ptr<View>>& layers, const std::shared_ptr<View>& layer);
    bool covers(const View& layer) const;

    std::shared_ptr<Window> window_;
    std::vector<std::shared_ptr<View>> content_;
    std::vector<std::shared_ptr<View>> overlays_;
    std::shared_ptr<View> modal_;
    bool asDrawn_ = false;
};

}  // namespace kit::testing
